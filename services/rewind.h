// Rewind as the audio feed sees it.
#pragma once

// True while rewind steps back in this frame (the sound is not played then).
bool rewind_active();
