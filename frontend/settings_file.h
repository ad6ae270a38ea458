// settings.ini: where it lives, reading it over the settings, writing it back.
#pragma once
#include <string>

// VELD_SETTINGS when set, else "settings.ini" in the working folder; decided at
// the first call.
const std::string& settings_path();

// Resets both binding sets to their defaults, then reads the file over the
// settings. False when the file could not be opened (the settings keep their values).
bool settings_read();
// Writes every setting and binding: a ".new" file beside it, flushed to disk and
// renamed over the old one. A failure is logged and leaves the old file whole.
void settings_write();
