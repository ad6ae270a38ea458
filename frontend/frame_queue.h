// Interpolated presentation: recorded frames queued with the time they are
// due, and the images drawn between them at the display's refresh slots.
#pragma once
#include <array>
#include <vector>

#include "devices/gpu.h"
#include "frontend/frame_pacing.h"

extern s32 interp_rate;                // interpolated images a second; 0 = off
extern s64 interp_clock_ns;            // advances by a second / interp_rate per image
extern s64 interp_slot_ns;             // the next refresh slot for an interpolated image
extern s64 present_lead_ns;            // how early a present starts before its slot
extern std::vector<QueuedFrame> frame_queue;  // at most 3 after each push
extern std::array<s64, 600> late_ring;        // how far into its period each recent queued frame ended
extern u32 late_ring_next;
extern u8 interpolation_active;        // frames are recorded for interpolation

// The end of frame's interpolation step: decides the rate and ends the frame's
// recording. True when the frame was taken (queued, or skipped because nothing
// was drawn); false when it is to be presented directly (the queue is then
// empty and interpolation off).
bool frame_queue_step(const GpuDisplayInfo& display);

// Presents one interpolated image when a refresh slot is due. True when it
// made progress: an image was presented or the slot clock moved on.
bool present_interpolated();
