// Runs a test in a fresh folder of its own, so that the saves/ folder the
// program writes into is the test's and not the build's.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/machine.h"

struct InTempFolder {
    std::filesystem::path before = std::filesystem::current_path();
    std::string folder;
    explicit InTempFolder(const std::string& name) : folder(test_temp_dir(name)) {
        std::filesystem::current_path(folder);
    }
    ~InTempFolder() {
        std::filesystem::current_path(before);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    InTempFolder(const InTempFolder&) = delete;
    InTempFolder& operator=(const InTempFolder&) = delete;
};
