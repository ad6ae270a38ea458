// The order in which the per-frame pass, both delete passes and the set-up
// visit the 13 light-object list heads (neither address order nor the draw
// pass's order), and the words the set-up fills.
#pragma once
#include "runtime/types.h"

namespace lobj_lists {

// The per-frame pass: particles first, the self-drawing list last.
constexpr u32 frame_order[13] = {
    0x800ff440, 0x800ff438, 0x800ff454, 0x800ff448, 0x800ff44c, 0x800ff444, 0x800ff450,
    0x800ff434, 0x800ff43c, 0x800ff45c, 0x800ff460, 0x800ff464, 0x800ff458,
};

// The delete passes and the set-up's clearing.
constexpr u32 delete_order[13] = {
    0x800ff434, 0x800ff438, 0x800ff43c, 0x800ff440, 0x800ff45c, 0x800ff460, 0x800ff444,
    0x800ff448, 0x800ff44c, 0x800ff450, 0x800ff454, 0x800ff464, 0x800ff458,
};

// The two-word draw-mode primitive the draw pass copies in front of
// semi-transparent polygons: tag, then the command 0xE1000620.
constexpr u32 mode_template = 0x800ff468;
constexpr u32 mode_template_command = 0x800ff46c;

// The set-up's look-ups: 15 frame-list names and the lists found for them,
// one further name and its list, and one image record by id.
constexpr u32 preset_names = 0x800a67cc;
constexpr u32 preset_lists = 0x800a6808;
constexpr u32 preset_count = 15;
constexpr u32 menu_frames_name = 0x800ff40c;
constexpr u32 menu_frames = 0x800ff01c;
constexpr u32 fixed_image_id = 0x2a3b2550;
constexpr u32 fixed_image = 0x800ff408;

}  // namespace lobj_lists
