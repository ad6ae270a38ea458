// Non-local returns of the emulated machine. They are C++ exceptions, thrown
// where control must leave a whole nest of native calls and caught at the one
// place that continues, so the host frames in between unwind properly. None of
// them derives from std::exception: nothing but its own catch site may take it.
#pragma once

// A save state was loaded: thrown by the loader, caught at main's resume point.
struct StateLoaded {};

// A speculative run reached its cycle budget: thrown by the event check, caught
// by whoever began the run.
struct SpeculativeBudgetEnd {};

// The game returned from its interrupt handler (BIOS B0h 17h): caught in the
// BIOS interrupt entry, which goes back to the interrupted code.
struct InterruptReturn {};

// The user asked to quit: thrown by the presentation that finds the request,
// caught by main, which ends the program.
struct QuitRequested {};
