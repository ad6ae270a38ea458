// The reset after a load: the items the services put in run in order, every
// time a loader leaves for the resume point, and only then.
#include <gtest/gtest.h>

#include <string>

#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"
#include "runtime/service_hooks.h"
#include "services/state_files_standin.h"
#include "tests/support/machine.h"

namespace {

std::string ran;

TEST(ResetAfterLoad, ItemsRunInTheOrderTheyWereAdded) {
    test_machine_reset();
    ran.clear();
    reset_after_load_add([] { ran += 'a'; });
    reset_after_load_add([] { ran += 'b'; });
    reset_after_load_add([] { ran += 'c'; });
    reset_after_load();
    EXPECT_EQ(ran, "abc");
    reset_after_load();
    EXPECT_EQ(ran, "abcabc");

    // The wiring starts every machine from an empty list.
    test_machine_reset();
    reset_after_load();
    EXPECT_EQ(ran, "abcabc");
}

TEST(ResetAfterLoad, ALoadRunsTheItemsBeforeItLeaves) {
    CpuContext* ctx = test_machine_reset();
    state_files_standin = StateFilesStandin{};
    ran.clear();
    reset_after_load_add([] { ran += 'a'; });
    reset_after_load_add([] { ran += 'b'; });

    // Nothing pending, or a load that fails: no reset.
    service_hooks.state_load_pending(ctx);
    service_hooks.request_state_load(3);
    service_hooks.state_load_pending(ctx);
    EXPECT_EQ(ran, "");

    state_files_standin.loads_succeed = true;
    service_hooks.request_state_load(4);
    EXPECT_THROW(service_hooks.state_load_pending(ctx), StateLoaded);
    EXPECT_EQ(ran, "ab");
    state_files_standin = StateFilesStandin{};
    test_machine_reset();
}

}  // namespace
