// What the stand-in frame recording was told, and what it answers, for tests.
#pragma once
#include <vector>

#include "runtime/types.h"

struct FrameCaptureCall {
    s32 x, y, w, h;
};
struct FrameRecordingStandin {
    bool recording = false;
    int recording_changes = 0;
    std::vector<FrameCaptureCall> captures;
    s32 capture_answer = -1;  // what hwr_frame_capture returns while recording
};
extern FrameRecordingStandin frame_recording_standin;
