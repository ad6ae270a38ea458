// A hardware back end for tests that draws nothing: it records every call it
// gets, with its arguments, and every batch the batcher hands it.
#pragma once
#include <string>
#include <vector>

#include "render/hw_types.h"

struct BackendCall {
    std::string op;           // init, shutdown, fill, upload, upload_all, copy, readback, display_image,
                              // clear, upload_hd, show_screen, flush (a batch drawn), resolve
    std::vector<s64> args;    // the call's numbers; for resolve the drawn rectangle resolved
    std::vector<HwVertex> vertices;  // flush: the batch
    HwBatchKey key{};                // flush: its key
    u8 filter = 0;                   // flush: the filter switch
};

struct RecordingBackend {
    std::vector<BackendCall> calls;
    bool refuse_start = false;
    bool depth = true;
};
extern RecordingBackend recording_backend;

// Puts the recording back end in place of OpenGL and Vulkan, with no calls
// recorded and no back end running; the batcher's state is reset too.
void recording_backend_install();
// Gives the real back ends back and stops whatever runs.
void recording_backend_remove();
// The recorded calls of one operation.
std::vector<BackendCall> recorded(const std::string& op);
