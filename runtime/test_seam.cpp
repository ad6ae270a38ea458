#include "runtime/test_seam.h"

#include <unordered_map>

#include "runtime/dispatch.h"

bool seam_active = false;

namespace {

std::unordered_map<u32, SeamFn>& replacements() {
    static std::unordered_map<u32, SeamFn> map;
    return map;
}

CallWatcher watcher = nullptr;

void update_active() { seam_active = watcher != nullptr || !replacements().empty(); }

}  // namespace

void seam_replace(u32 addr, SeamFn fn) {
    replacements()[function_key(addr)] = std::move(fn);
    update_active();
}

void seam_watch(CallWatcher w) {
    watcher = w;
    update_active();
}

void seam_clear() {
    replacements().clear();
    watcher = nullptr;
    update_active();
}

bool seam_try_call(CpuContext* ctx, CallKind kind, u32 target) {
    if (watcher) watcher(ctx, kind, target);
    auto it = replacements().find(function_key(target));
    if (it == replacements().end()) return false;
    SeamFn fn = it->second;  // a copy: the replacement may change the map
    CallDepthGuard guard;
    fn(ctx);
    return true;
}
