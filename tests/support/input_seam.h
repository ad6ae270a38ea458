// The player's input for tests, through the SDL2 layer's seam.
#pragma once

// Seam on with nothing held, the input services' state cleared and both
// binding sets at their defaults.
void test_input_reset();
// Holds or lets go of the keyboard's rewind key (bound in the first slot).
void test_hold_rewind(bool held);
// Holds START and SELECT (their keyboard keys, bound in the first slots) or lets them go.
void test_hold_start_select(bool start, bool select);
