// The reset after a load: the items the services put in run in order, every
// time a loader leaves for the resume point, and only then.
#include <gtest/gtest.h>

#include <string>

#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"
#include "runtime/service_hooks.h"
#include "services/save_state.h"
#include "services/state_files.h"
#include "tests/support/machine.h"
#include "tests/support/saves_folder.h"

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
    InTempFolder saves("reset_after_load");
    CpuContext* ctx = test_machine_reset();
    ran.clear();
    reset_after_load_add([] { ran += 'a'; });
    reset_after_load_add([] { ran += 'b'; });

    // Nothing pending, or a load that fails: no reset.
    service_hooks.state_load_pending(ctx);
    service_hooks.request_state_load(3);
    service_hooks.state_load_pending(ctx);
    EXPECT_EQ(ran, "");

    ASSERT_TRUE(save_state_to_file(4, ctx, state_resume_site));
    service_hooks.request_state_load(4);
    EXPECT_THROW(service_hooks.state_load_pending(ctx), StateLoaded);
    EXPECT_EQ(ran, "ab");
    test_machine_reset();
}

}  // namespace
