// Stand-in until frame recording lands: nothing is recorded, and a capture
// answers what a test asks for while recording is on.
#include "render/frame_recording.h"
#include "render/frame_recording_standin.h"

FrameRecordingStandin frame_recording_standin;

void hwr_record_fill(s32, s32, s32, s32, u16) {}
void hwr_record_vram_write(s32, s32, s32, s32) {}
void hwr_record_list_start() {}

void hwr_set_recording(bool on) {
    if (on == frame_recording_standin.recording) return;
    frame_recording_standin.recording = on;
    frame_recording_standin.recording_changes++;
}

s32 hwr_frame_capture(s32 x, s32 y, s32 w, s32 h) {
    frame_recording_standin.captures.push_back({x, y, w, h});
    return frame_recording_standin.recording ? frame_recording_standin.capture_answer : -1;
}
