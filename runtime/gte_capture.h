// Projection capture for the 60 Hz simulation: one run of the game records
// what the GTE projected and coloured (mode 1); the next run averages its own
// results with the recorded ones where they belong to the same objects (mode 2),
// so the half-way frame lands between the two. Records are grouped in segments,
// one per translation the game loaded, and matched by translation and the
// routine's return address.
#pragma once
#include <vector>

#include "runtime/cpu_context.h"

enum GteCaptureMode : u8 { capture_off = 0, capture_record = 1, capture_replay = 2 };

struct CaptureVertexRecord {
    u32 vxy;
    u16 vz;
    u32 sxy2;
    u32 sz3;
    float x;
    float y;
    float w;
};

struct CaptureSegment {
    s32 tr[3];
    u32 ra;
    u32 first_vertex;
    u32 vertex_end;
    u32 first_colour;
    u32 colour_end;
};

struct GteCapture {
    u8 mode;
    std::vector<CaptureVertexRecord> vertices;
    std::vector<u32> colours;
    std::vector<CaptureSegment> segments;
    u8 segment_open;     // set by the first use after a change of TRX-TRZ
    s32 current;         // current segment, -1 for none
    u32 search_start;
    u32 misses;
    u32 vertex_index;    // replay positions within the current segment
    u32 colour_index;
    u8 approximate;      // the current segment matched by nearness, not exactly
};
extern GteCapture gte_capture;

// The capture switch: sets the mode, empties the records in mode 1, and in
// every mode closes the segment and restarts the search.
void gte_capture_switch(u32 mode);

// Captures or replays the vertex just projected from vertex register n: may
// average SXY2, SZ3 and the precise position (x, y, w) with the recording.
void gte_capture_vertex(CpuContext* ctx, int n, float& x, float& y, float& w);
// Captures or replays the colour just pushed: may average RGB2 with the recording.
void gte_capture_colour(CpuContext* ctx);
