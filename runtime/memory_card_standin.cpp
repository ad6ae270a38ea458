// Stand-in until memory cards land: no card file is read or written.
#include "runtime/memory_card.h"

void card_load(int, const char*) {}
void card_write_image(int) {}
