#include "tests/support/call_trace.h"

#include <algorithm>
#include <cstdio>

#include "runtime/cpu_context.h"

namespace {

CallTrace recorded;

bool is_bios_vector(u32 target) {
    u32 low = target & 0x1FFFFFFF;
    return low == 0xA0 || low == 0xB0 || low == 0xC0;
}

void record(const CpuContext* ctx, CallKind kind, u32 target) {
    recorded.push_back({kind, target, is_bios_vector(target) ? ctx->r[9] : 0, ctx->r[31],
                        {ctx->r[4], ctx->r[5], ctx->r[6], ctx->r[7]}, 4});
}

TracedCall expected(CallKind kind, u32 target, u32 function, u32 ra, std::initializer_list<u32> args) {
    TracedCall c{kind, target, function, ra, {}, u32(std::min<size_t>(args.size(), 4))};
    std::copy_n(args.begin(), c.args, c.a);
    return c;
}

}  // namespace

bool operator==(const TracedCall& x, const TracedCall& y) {
    if (x.kind != y.kind || x.target != y.target || x.function != y.function || x.ra != y.ra) return false;
    return std::equal(x.a, x.a + std::min(x.args, y.args), y.a);
}

void call_trace_start() {
    recorded.clear();
    seam_watch(record);
}

const CallTrace& call_trace() { return recorded; }

std::vector<std::pair<u32, u32>> call_trace_returns() {
    std::vector<std::pair<u32, u32>> out;
    for (const TracedCall& c : recorded) out.push_back({c.target, c.ra});
    return out;
}

TracedCall traced_call(u32 target, u32 ra, std::initializer_list<u32> args) {
    return expected(CallKind::direct, target, 0, ra, args);
}

TracedCall traced_call_by_address(u32 target, u32 ra, std::initializer_list<u32> args) {
    return expected(CallKind::by_address, target, 0, ra, args);
}

TracedCall traced_jump(u32 target, u32 ra, std::initializer_list<u32> args) {
    return expected(CallKind::jump, target, 0, ra, args);
}

TracedCall traced_bios(char vector, u32 function, u32 ra, std::initializer_list<u32> args) {
    u32 target = vector == 'A' ? 0xA0 : vector == 'B' ? 0xB0 : 0xC0;
    return expected(CallKind::jump, target, function, ra, args);
}

void PrintTo(const TracedCall& c, std::ostream* os) {
    static const char* const kinds[] = {"call", "call by address", "jump"};
    char text[160];
    int n = std::snprintf(text, sizeof text, "%s %08X", kinds[int(c.kind)], c.target);
    if (is_bios_vector(c.target)) n += std::snprintf(text + n, sizeof text - n, ":%02X", c.function);
    n += std::snprintf(text + n, sizeof text - n, " ra=%08X", c.ra);
    for (u32 i = 0; i < c.args; i++) n += std::snprintf(text + n, sizeof text - n, " a%u=%08X", i, c.a[i]);
    *os << text;
}
