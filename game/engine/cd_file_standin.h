// The files the stand-in disc reads serve, for tests to fill.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

struct CdFileStandin {
    std::map<std::string, std::vector<u8>> files;  // by upper-case name
    const std::vector<u8>* current = nullptr;
    u32 destination = 0;
    bool pending = false;
};
extern CdFileStandin cd_file_standin;
