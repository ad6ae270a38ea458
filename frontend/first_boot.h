// The first-boot choice: without a settings file the graphics settings are
// chosen from the machine (desktop size and refresh, the graphics processor's
// class) instead of the defaults.
#pragma once
#include <string>

#include "runtime/types.h"

struct DisplayProbe {
    bool handheld = false;
    bool vulkan = false;
    bool discrete = false;
    u64 video_memory_mb = 0;
    s32 desktop_width = 1920;
    s32 desktop_height = 1080;
    s32 refresh_hz = 60;
    std::string gpu_name = "OpenGL";
};

struct DisplayChoice {
    s32 scale;
    s32 aa;
    s32 msaa;
    s32 frame_rate;
    s32 aspect;
};

DisplayChoice first_boot_choice(const DisplayProbe& probe);

// The probe of this machine: the running renderer, the Vulkan device when Vulkan
// runs, the primary display's desktop mode when it is known.
DisplayProbe display_probe_read();

// Stores the choice for the probe in the settings (with the renderer that runs
// and fullscreen), writes settings.ini and logs the "first boot" line.
void first_boot_settings(const DisplayProbe& probe);
