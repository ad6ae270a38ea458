// The timed hint that tells the player to hold the rewind control.
#pragma once

// Queues the hint (shown with the control's button prompt).
void notify_rewind_hint();
