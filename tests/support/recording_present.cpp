#include "tests/support/recording_present.h"

#include "render/present_ops.h"
#include "render/renderer_kind.h"

RecordingPresent recording_present;

namespace {

const PresentOps& real() { return renderer_kind() == renderer_vulkan ? vk_present_ops : gl_present_ops; }

const PresentOps ops = {
    [](SDL_Window* window) {
        const s32 kind = renderer_kind();
        recording_present.init_kinds.push_back(kind);
        if (kind == renderer_vulkan && recording_present.vulkan_starts) return true;
        if (kind != renderer_vulkan && recording_present.refuse_opengl) return false;
        return real().init(window);
    },
    [] {
        recording_present.shutdowns++;
        real().shutdown();
    },
    [](bool on) {
        recording_present.vsync_requested = on;
        return real().set_vsync(on);
    },
    [](const u32* pixels, s32 width, s32 height, const PresentOptions& options) {
        PresentedUpload u{{}, width, height, options};
        if (recording_present.keep_pixels && width > 0 && height > 0)
            u.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
        recording_present.uploads.push_back(std::move(u));
        real().upload_frame(pixels, width, height, options);
    },
    [](u32 image, s32 iw, s32 ih, s32 x, s32 y, s32 w, s32 h, s32 lines, const PresentOptions& options) {
        recording_present.images.push_back({image, iw, ih, x, y, w, h, lines, options});
        real().frame(image, iw, ih, x, y, w, h, lines, options);
    },
    [](const PresentOptions& options) {
        recording_present.repeats++;
        real().repeat_last(options);
    },
    [] { return real().overlay_begin(); },
    [] { real().overlay_end(); },
    [](s32 slot, const u32* pixels, s32 w, s32 h, s32 x, s32 y, bool upload) {
        real().overlay_picture(slot, pixels, w, h, x, y, upload);
    },
    [] {
        recording_present.finishes++;
        real().finish();
    },
    [](const char* path) { return real().screenshot(path); },
};

}  // namespace

void recording_present_install() {
    recording_present = RecordingPresent{};
    present_override(&ops);
}

void recording_present_remove() { present_override(nullptr); }
