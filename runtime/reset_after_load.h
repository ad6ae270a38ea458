// The reset after a load. A state load (a state file, a rewind step) leaves
// the native call stack for the resume point, so host state that only made
// sense inside the abandoned calls, or that names objects of the RAM before
// the load (re-entry guards, records of game objects, held cheat values), is
// stranded. Every loader calls reset_after_load just before it leaves for the
// resume point; the services put their items in at start-up (app/wiring.cpp),
// each resetting one piece of such state.
#pragma once

using ResetAfterLoadItem = void (*)();

// Runs every item in the order they were added.
void reset_after_load();
// Adds an item at the end.
void reset_after_load_add(ResetAfterLoadItem item);
// Removes every item (the wiring starts from an empty list).
void reset_after_load_clear();
