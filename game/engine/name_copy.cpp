#include "game/engine/name_copy.h"

#include <string>

#include "runtime/log.h"

using namespace kit;

namespace name_copy {

u32 length_up_to(CpuContext* ctx, u32 src, u32 max) {
    u32 n = 0;
    while (n <= max && lbu(ctx, src + n) != 0) n++;
    return n;
}

void bounded(CpuContext* ctx, u32 src, u32 dst, u32 max, const char* what) {
    for (u32 i = 0;; i++) {
        if (i == max) {
            sb(ctx, dst + i, 0);
            charge(ctx, 2);
            if (lbu(ctx, src + i) != 0) {
                std::string shown;
                for (u32 j = 0; j < max; j++) {
                    const u8 c = lbu(ctx, src + j);
                    shown += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
                }
                log_line(log_core, "%s at %08X has no end within %u characters; cut to \"%s\"", what, src, max,
                         shown.c_str());
            }
            return;
        }
        const u32 c = lbu(ctx, src + i);
        sb(ctx, dst + i, c);
        charge(ctx, 6);
        if (c == 0) return;
        loop_edge(ctx);
    }
}

}  // namespace name_copy
