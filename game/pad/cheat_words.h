// The cheat words: thirteen 32-bit words in the executable's initialised data,
// each read as zero or non-zero. A cheat code toggles one (bit 0 flips) or
// sets four at once; the host writes two of them.
#pragma once
#include "runtime/types.h"

namespace cheat {

constexpr u32 bombs_kept = 0x800ff318;       // smart bombs not used up; every weapon selectable
constexpr u32 invulnerable = 0x800ff31c;     // the player's hit handler ignores hits
constexpr u32 lives_kept = 0x800ff320;       // a death with lives left keeps the count
constexpr u32 hud_shown = 0x800ff324;        // the HUD draws its main part
constexpr u32 l2_enemy_step = 0x800ff328;    // an L2 press runs the enemy routine on the enemy list
constexpr u32 free_flight = 0x800ff32c;      // L1+R1 fly; no death by the animation-17 check
constexpr u32 level_select = 0x800ff330;     // the main menu's last line (level selection)
constexpr u32 main_menu_extra = 0x800ff334;  // one more main-menu line
constexpr u32 pause_line = 0x800ff338;       // the pause menu's cheat line is usable
constexpr u32 readouts = 0x800ff33c;         // bars, a rectangle and the small pause footer
constexpr u32 no_loading = 0x800ff340;       // the game update skips its loading steps
constexpr u32 enemy_entry = 0x800ff344;      // one enemy class activates a level entry
constexpr u32 title_text = 0x800ff348;       // the title state draws its other text

}  // namespace cheat
