// The menu-flames repair: a GPU linked-list packet of the menu's flame effect
// is rewritten and fed in a corrected form.
#pragma once
#include <vector>

#include "runtime/service_hooks.h"

// Offered every four-point textured semi-transparent packet (9 or 12 words,
// command 0x2E or 0x3E) of a GPU linked list, by its RAM offset. When the
// repair applies it fills `list` with the words to feed instead, may rewrite
// the packet in RAM, and returns true.
bool menu_flames_relink(CpuContext* ctx, u32 packet_offset, std::vector<GpuListWord>& list);
