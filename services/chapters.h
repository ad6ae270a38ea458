// Chapters: one save state per checkpoint reached, in saves/chapters, named
// "<NN> <level> <checkpoint>.state" with NN the chapter's number (at least two
// digits). Chapters are ordered by that number, then by name.
#pragma once
#include <string>
#include <vector>

#include "runtime/cpu_context.h"

// The chapter files' paths in chapter order; empty when the folder is missing.
std::vector<std::string> chapter_files();

// Writes a chapter for this checkpoint unless one exists; it takes the number
// after the chapters there are. The names come from game memory: characters
// other than letters, digits, '_' and '-' become '_'.
void chapter_take(const std::string& level, const std::string& checkpoint, CpuContext* ctx, u32 resume_address);

// One label per chapter file in chapter order, "3: Start (city)".
std::vector<std::string> chapter_list();
