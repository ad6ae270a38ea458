// The two memory cards and their image files.
#pragma once

// Loads card `port` (0 or 1) from its image file, creating a formatted card when there is none.
void card_load(int port, const char* path);
// Writes card `port`'s image to its file.
void card_write_image(int port);
