// The file side of a memory card: the two steps by which card_write_image
// replaces an image file, apart so that a write stopped between them can be
// examined.
#pragma once
#include <string>

#include "runtime/memory_card.h"

// Writes the whole image to "<path>.tmp" and flushes it to disk. False, with
// the reason in `error` and no temporary file left, when any step fails.
bool card_write_temp(const MemoryCard& card, std::string& error);
// Renames the temporary file over the card's file. False, with the reason in
// `error` and the temporary file removed, when the rename fails.
bool card_commit_temp(const MemoryCard& card, std::string& error);
