// Stand-in until host input lands: a plugged-in pad on port 0 with nothing
// pressed and the sticks centred; nothing on port 1.
#include "frontend/input.h"

u64 input_pad_word(int port, bool) {
    if (port != 0) return 0xFFFF;
    return 0xFFFFull | (1ull << 16) | (0x80808080ull << 24);
}
void input_rumble(int, u8, u8) {}
