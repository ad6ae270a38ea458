// The hardware renderer's front-end state, shared with the back ends that
// draw its batches.
#pragma once
#include <vector>

#include "render/hw_types.h"

struct DrawnRect {
    bool valid = false;
    s32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // exclusive ends
};

struct HwRenderer {
    s32 scale = 0;  // the running back end's VRAM scale; 0 = none runs
    u8 filter = 0;
    std::vector<HwVertex> batch;
    HwBatchKey key{};
    DrawnRect drawn;
    s32 msaa_request = 1;
    s32 msaa_samples = 1;
    void (*flush)() = nullptr;   // draws the batch
    void (*hazard)() = nullptr;  // draws the batch and resolves the drawn rectangle
    bool mask_notice_given = false;
};
extern HwRenderer hwr;

// A back end started at that scale with that many samples: its callbacks are
// installed, the batch emptied, the key zeroed and the drawn rectangle dropped.
void hwr_backend_started(s32 scale, s32 samples, void (*flush)(), void (*hazard)());
// The back end stopped: no scale, and a batch not yet drawn is dropped.
void hwr_backend_stopped();
inline void hwr_flush() {
    if (hwr.flush) hwr.flush();
}
inline void hwr_resolve() {
    if (hwr.hazard) hwr.hazard();
}
