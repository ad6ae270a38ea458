// The sprite class: a flat animated picture at a light object's position,
// with its frame list, frame stepping, size, colour, and the shrink and fade
// steps that end it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003319c, sprite_base_create)
MIPS_FN(0x800331ec, sprite_base_destroy)
MIPS_FN(0x80033240, sprite_flags_set)
MIPS_FN(0x80033254, sprite_flags_clear)
MIPS_FN(0x80033268, sprite_flags_toggle)
MIPS_FN(0x8003327c, sprite_flags_test)
MIPS_FN(0x80033288, sprite_frame_speed_set)
MIPS_FN(0x80033290, sprite_size_set)
MIPS_FN(0x80033298, sprite_size_get)
MIPS_FN(0x800332a4, sprite_semi_transparent_set)
MIPS_FN(0x800332b8, sprite_semi_transparent_clear)
MIPS_FN(0x800332d0, sprite_grey_set)
MIPS_FN(0x800332fc, sprite_rgb_set)
MIPS_FN(0x80033330, sprite_rgb_get)
MIPS_FN(0x80033344, sprite_shrink_speed_set)
MIPS_FN(0x8003334c, sprite_fade_speed_set)
MIPS_FN(0x80033354, sprite_frames_set)
MIPS_FN(0x80033398, sprite_frames_by_index)
MIPS_FN(0x800333d0, sprite_frame_set)
MIPS_FN(0x800333f0, sprite_frame_advance)
MIPS_FN(0x80033430, sprite_frame_advance_wrap)
MIPS_FN(0x8003348c, sprite_frame_reverse_wrap)
MIPS_FN(0x800334ec, sprite_frame_random)
MIPS_FN(0x80033530, sprite_shrink_step)
MIPS_FN(0x80033590, sprite_fade_step)
