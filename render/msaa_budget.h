// How many MSAA samples of the draw image fit the video memory.
#pragma once
#include "runtime/types.h"

// The budget for the multisampled image from the video memory in KB (0 or
// less when unknown): a quarter of it when that exceeds 512 MB, else 512 MB.
u64 msaa_budget_bytes(s64 video_memory_kb);
// The first sample count to try: the request limited by the driver's maximum,
// halved while it costs more than the budget (N x N x 2 MB a sample).
s32 msaa_first_try(s32 request, s32 max_samples, s32 scale, u64 budget_bytes);
// The same for a device that lists the sample counts it can draw with (the
// bit of value n for n samples, as Vulkan gives them): the request halved
// while the count is not listed or costs more than the budget.
s32 msaa_first_listed(s32 request, u32 listed_counts, s32 scale, u64 budget_bytes);
// The count to try after a failure: half of it, or 1 for 3 and less.
s32 msaa_next_try(s32 samples);
