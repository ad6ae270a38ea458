// A child process that really crashes reports itself through the crash filter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/crash_report.h"
#include "tests/support/machine.h"

namespace {

int crash_in_child(const std::string& log, void (*crash)()) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        native_crash_filter_install();
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void null_write() {
    volatile int* p = nullptr;
    *p = 1;
}

void illegal() { raise(SIGILL); }

}  // namespace

TEST(CrashReport, ASegmentationFaultIsReportedAndStillEndsTheProcess) {
    std::string dir = test_temp_dir("crash");
    struct Case {
        void (*crash)();
        int signal;
    };
    for (Case c : {Case{null_write, SIGSEGV}, Case{illegal, SIGILL}}) {
        std::string log = dir + "/stderr.txt";
        int status = crash_in_child(log, c.crash);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);
        std::ifstream f(log);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string out = ss.str();
        char code[32];
        std::snprintf(code, sizeof code, "exception %08X at exe+", c.signal);
        EXPECT_NE(out.find(std::string("NATIVE CRASH: ") + code), std::string::npos) << out;
        EXPECT_NE(out.find("(address 0x"), std::string::npos) << out;
        EXPECT_NE(out.find("  stack+"), std::string::npos) << out;  // return addresses into the program
    }
}
