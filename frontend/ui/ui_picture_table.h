// The embedded pictures of button prompts and keys: 128 x 128 PNG files,
// sorted by name in byte order (made at build time by tools/picture_gen).
#pragma once
#include "runtime/types.h"

struct UiPictureRow {
    const char* name;  // lower case
    const u8* png;
    int size;  // bytes of the PNG file
};
extern const UiPictureRow ui_picture_table[];
extern const int ui_picture_count;
