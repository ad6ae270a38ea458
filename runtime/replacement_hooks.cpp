#include "runtime/replacement_hooks.h"

ReplacementHooks replacement_hooks_inert() {
    return ReplacementHooks{
        [](u32) {},
        [] { return false; },
        [](s16&, s16&) { return false; },
        [](bool) {},
        [](s32&, s32&) { return static_cast<const u32*>(nullptr); },
        [](const u16*) {},
        [](s32, s32, s32, s32) {},
        [](s32, s32, s32, s32, s32, s32) {},
        [](s32) {},
        [](s32) { return false; },
        [] {},
        [](s32, s32, s32, s32) {},
        [](s32, s32, s32, s32) {},
        [] {},
        [] {},
        [](s32, s32, s32, s32) {},
        [] { return std::string(); },
    };
}

ReplacementHooks replacement_hooks = replacement_hooks_inert();
