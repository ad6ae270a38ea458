#include <gtest/gtest.h>

#include <cstdlib>

#include "app/wiring.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal reports must not wait for someone to close a message box: under a
    // display (the test command runs under Xvfb) the box would never close.
    setenv("VELD_NO_DIALOGS", "1", 1);
    // Death tests fork; "threadsafe" re-executes the binary, which is safe with
    // the static state of the emulated machine.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The layers put together as the program does at start-up.
    app_wire();
    return RUN_ALL_TESTS();
}
