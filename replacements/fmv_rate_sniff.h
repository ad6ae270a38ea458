// The frame rate a Matroska file states for its video track, read from the
// file's first bytes without the container library.
#pragma once
#include "runtime/types.h"

// How much of the start of a file the sniff looks at.
constexpr size_t fmv_sniff_bytes = 1048576;

// Frames a second from the DefaultDuration element nearest to a video
// CodecID ("V_..."), or 0 when there is none that can be read.
double fmv_sniff_frame_rate(const u8* data, size_t size);
