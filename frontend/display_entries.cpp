#include "frontend/display_entries.h"

const DisplayEntry display_entries[display_entry_count] = {
    {"320x240 (Original)", 1, 0},
    {"960x720", 3, 0},
    {"1280x720 (Widescreen)", 3, 1},
    {"1280x800 (Steam Deck)", 4, 2},
    {"1440x1080", 5, 0},
    {"1920x1080 (Widescreen)", 5, 1},
    {"2560x1080 (Ultra-wide)", 5, 4},
    {"3840x1080 (Super ultra-wide)", 5, 5},
    {"2560x1440 (Widescreen)", 6, 1},
    {"3440x1440 (Ultra-wide)", 6, 4},
    {"5120x1440 (Super ultra-wide)", 6, 5},
    {"2880x2160", 9, 0},
    {"3840x2160 (4K)", 9, 1},
};

int display_entry_index(s32 scale, s32 aspect) {
    if (aspect == 3) aspect = 2;
    switch (aspect) {
        case 0: return scale < 3 ? 0 : scale <= 4 ? 1 : scale <= 8 ? 4 : 11;
        case 1: return scale < 5 ? 2 : scale == 5 ? 5 : scale <= 8 ? 8 : 12;
        case 2: return 3;
        case 4: return scale < 6 ? 6 : 9;
        case 5: return scale < 6 ? 7 : 10;
        default: return 0;
    }
}
