// The tests' scratch folders hold disc images of tens of megabytes: a test
// process must not leave them behind, and a forked child must not take its
// parent's away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include "tests/support/machine.h"

namespace fs = std::filesystem;

TEST(TestTempDir, TheFolderGoesWhenItsProcessEndsNotWhenAChildDoes) {
    // A child makes a folder and ends normally: the folder is gone.
    fs::path child_dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string dir = test_temp_dir("temp_dir_child");
        std::FILE* f = std::fopen((dir + "/x.bin").c_str(), "wb");
        std::exit(f && fs::is_directory(dir) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    child_dir = fs::temp_directory_path() / ("corvanix_test_temp_dir_child_" + std::to_string(child));
    EXPECT_FALSE(fs::exists(child_dir)) << child_dir;

    // This process's folder survives a child that ends normally.
    std::string mine = test_temp_dir("temp_dir_parent");
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(fs::is_directory(mine));
}
