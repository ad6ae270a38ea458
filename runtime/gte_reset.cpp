#include "runtime/gte.h"
#include "runtime/gte_capture.h"
#include "runtime/gte_precise.h"
#include "runtime/gte_stats.h"
#include "runtime/gte_tables.h"

void gte_reset() {
    for (VertexShadow& s : gte_sxy_shadow) s = VertexShadow{};
    gte_rgb2_shadow = VertexShadow{};
    precise_mac = PreciseMac{};
    gte_precise.matrix_recorded = 0;
    shadow_tables_clear();
    gte_capture.vertices.clear();
    gte_capture.colours.clear();
    gte_capture.segments.clear();
    gte_capture_switch(capture_off);
    gte_stats = GteStats{};
}

const Component gte_component = {"gte", 0, [](CpuContext*) { gte_reset(); }, nullptr};
