#include "runtime/test_seam.h"

#include <unordered_map>

#include "runtime/dispatch.h"

bool seam_active = false;

namespace {
std::unordered_map<u32, SeamFn>& replacements() {
    static std::unordered_map<u32, SeamFn> map;
    return map;
}
}  // namespace

void seam_replace(u32 addr, SeamFn fn) {
    replacements()[function_key(addr)] = std::move(fn);
    seam_active = true;
}

void seam_clear() {
    replacements().clear();
    seam_active = false;
}

bool seam_try_call(CpuContext* ctx, u32 key) {
    auto it = replacements().find(key);
    if (it == replacements().end()) return false;
    SeamFn fn = it->second;  // a copy: the replacement may change the map
    CallDepthGuard guard;
    fn(ctx);
    return true;
}
