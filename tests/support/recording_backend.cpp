#include "tests/support/recording_backend.h"

#include <algorithm>

#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"

RecordingBackend recording_backend;

namespace {

void record(const std::string& op, std::vector<s64> args) {
    BackendCall c;
    c.op = op;
    c.args = std::move(args);
    recording_backend.calls.push_back(c);
}

void flush() {
    if (hwr.batch.empty()) return;
    BackendCall c;
    c.op = "flush";
    c.vertices = hwr.batch;
    c.key = hwr.key;
    c.filter = hwr.filter;
    recording_backend.calls.push_back(c);
    hwr.batch.clear();
}

void resolve() {
    flush();
    if (!hwr.drawn.valid) return;
    record("resolve", {hwr.drawn.x0, hwr.drawn.y0, hwr.drawn.x1, hwr.drawn.y1});
    hwr.drawn.valid = false;
}

const HwrBackendOps ops = {
    [](s32 scale) {
        record("init", {scale});
        hwr.flush = flush;
        hwr.hazard = resolve;
        if (recording_backend.refuse_start) return false;
        hwr_backend_started(std::clamp(scale, 1, 9), 1, flush, resolve);
        return true;
    },
    [] {
        if (hwr.scale == 0) return;
        record("shutdown", {});
        hwr_backend_stopped();
    },
    [](s32 x, s32 y, s32 w, s32 h, u16 colour) {
        flush();
        record("fill", {x, y, w, h, colour});
        if (w > 0 && h > 0) hwr_mark_drawn(x, y, x + w, y + h);
    },
    [](s32 x, s32 y, s32 w, s32 h, const u16*) {
        flush();
        record("upload", {x, y, w, h});
    },
    [](const u16*) {
        flush();
        record("upload_all", {});
        hwr.drawn.valid = false;
    },
    [](s32 sx, s32 sy, s32 dx, s32 dy, s32 w, s32 h) {
        if (hwr_drawn_overlaps(sx, sy, sx + w, sy + h)) resolve();
        else flush();
        record("copy", {sx, sy, dx, dy, w, h});
        hwr_mark_drawn(dx, dy, dx + w, dy + h);
    },
    [](s32 x, s32 y, s32 w, s32 h, u16*) {
        flush();
        record("readback", {x, y, w, h});
    },
    [](s32 x, s32 y, s32 w, s32 h, s32& ox, s32& oy, s32& ow, s32& oh) {
        flush();
        record("display_image", {x, y, w, h});
        ox = x * hwr.scale;
        oy = y * hwr.scale;
        ow = w * hwr.scale;
        oh = h * hwr.scale;
        return u32(1);
    },
    [] {
        flush();
        record("clear", {});
    },
    [] { return recording_backend.depth && hwr.scale != 0; },
    [](s32 level, s32 x, s32 y, s32 w, s32 h, const u8*) {
        record("upload_hd", {level, x, y, w, h});
        return hwr.scale != 0;
    },
    [](s32 x, s32 y, s32 w, s32 h, const u8*) {
        record("show_screen", {x, y, w, h});
        hwr_mark_drawn(x, y, x + w, y + h);
    },
};

}  // namespace

void recording_backend_install() {
    hwr_backend_override(&ops);
    recording_backend = RecordingBackend{};
    hwr = HwRenderer{};
}

void recording_backend_remove() {
    hwr_backend_shutdown();
    hwr_backend_override(nullptr);
    hwr = HwRenderer{};
}

std::vector<BackendCall> recorded(const std::string& op) {
    std::vector<BackendCall> out;
    for (const BackendCall& c : recording_backend.calls)
        if (c.op == op) out.push_back(c);
    return out;
}
