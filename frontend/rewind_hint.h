// The timed hint that tells the player to hold the rewind control.
#pragma once

// Shows "Hold", the rewind action's prompts and "to rewind" for 4 seconds.
void notify_rewind_hint();
