// Stand-in until the game services land: no packet is repaired.
#include "services/menu_flames_standin.h"

std::function<bool(CpuContext*, u32, std::vector<GpuListWord>&)> menu_flames_standin_answer;

bool menu_flames_relink(CpuContext* ctx, u32 packet_offset, std::vector<GpuListWord>& list) {
    return menu_flames_standin_answer ? menu_flames_standin_answer(ctx, packet_offset, list) : false;
}
