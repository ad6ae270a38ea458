// The check a model-set file passes before it is unpacked: every count,
// offset, index and section size the unpacking and the section users follow
// stays inside the block, and no two parts of the file overlap, so that
// nothing the unpacking writes changes what it reads later.
#pragma once
#include <string>

#include "runtime/types.h"

// block = the file's heap block in RAM, size = the block's size in bytes.
// Empty when the file is sound, else what is wrong with it.
std::string model_set_file_problem(u32 block, u32 size);
