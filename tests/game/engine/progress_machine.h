// A small machine for the progress record, the level table and run
// preparation: the level table and its texts, a player with weapon slots,
// a checkpoint entry, and doubles for the callees of other subsystems that
// record what they were given.
#pragma once
#include <string>
#include <vector>

#include "game/engine/level_table.h"
#include "runtime/kit.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress_record.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace pm {

namespace pf = player_fields;
namespace lt = level_table;

// Callees by address.
constexpr u32 level_entry_get = 0x8006613c;
constexpr u32 options_snapshot = 0x80015f7c;
constexpr u32 progress_checksum = 0x80018b44;
constexpr u32 record_progress = 0x800189ec;
constexpr u32 level_record_find = 0x80018948;
constexpr u32 player_state_restore = 0x80018b70;
constexpr u32 start_run = 0x80018c30;
constexpr u32 level_finish = 0x800174a8;
constexpr u32 string_compare_nocase = 0x80067724;
constexpr u32 string_copy = 0x80067808;
constexpr u32 player_weapon_call = 0x8005c868;
constexpr u32 screen_message_clear = 0x8001b708;
constexpr u32 pad_port_clear = 0x80070288;
constexpr u32 random_seed = 0x8006654c;
constexpr u32 cd_setting_store = 0x8006aed8;
constexpr u32 loading_bar_begin = 0x80016354;
constexpr u32 loading_bar_end = 0x80016554;
constexpr u32 lives_display_show = 0x8006cdc4;
constexpr u32 music_stop_rewind = 0x8006a3f0;
constexpr u32 music_release = 0x80069a94;
constexpr u32 sound_bank_release = 0x80069b8c;
constexpr u32 sound_bank_load = 0x80069b0c;
constexpr u32 music_load = 0x80069bc4;
constexpr u32 level_load = 0x80063f4c;
constexpr u32 checkpoint_find = 0x80063dd4;
constexpr u32 checkpoint_start = 0x80063e7c;
constexpr u32 object_alloc_clear = 0x800625ac;
constexpr u32 player_create = 0x8005c5c0;
constexpr u32 camera_object_create = 0x800772b8;
constexpr u32 weapon_pickup = 0x8005e260;
constexpr u32 game_free = 0x8002ff34;

constexpr u32 record = progress::record;
constexpr u32 start = progress::start_record;
constexpr u32 texts = 0x80180000;        // the level table's texts
constexpr u32 entry = 0x80181000;        // the checkpoint entry (its data past the position)
constexpr u32 level_name_text = 0x80181100;
constexpr u32 player = 0x80182000;
constexpr u32 camera = 0x80183000;
constexpr u32 weapons = 0x80184000;      // weapon object of id i at weapons + 0x100 * i
constexpr u32 blocks = 0x80190000;       // what the allocation double hands out

inline u32 weapon(u32 id) { return weapons + 0x100 * id; }

struct Level {
    std::string title, name, music, bank, picture;
    u32 end_movie = 0;  // only the low byte is the movie
};

// Lays out the table's records and texts, with the closing record after them.
inline void level_table_put(const std::vector<Level>& levels) {
    u32 text = texts;
    auto put = [&](const std::string& s) {
        const u32 at = text;
        put_text(at, s);
        text += u32(s.size()) + 1;
        return at;
    };
    u32 r = lt::start;
    for (const Level& l : levels) {
        ram_write32(r + lt::title, put(l.title));
        ram_write32(r + lt::name, put(l.name));
        ram_write32(r + lt::music, put(l.music));
        ram_write32(r + lt::sound_bank, put(l.bank));
        ram_write32(r + lt::picture, put(l.picture));
        ram_write32(r + lt::end_movie, l.end_movie);
        r += lt::record_size;
    }
    const u32 empty = put("");
    for (u32 i = 0; i < 24; i += 4) ram_write32(r + i, empty);
}

inline const std::vector<Level> three_levels = {
    {"The Gate", "GATE", "mgate", "sgate", "GATE.PIC"},
    {"The Deep", "DEEP", "mdeep", "sdeep", "DEEP.PIC"},
    {"The Spire", "SPIRE", "mspire", "sspire", "SPIRE.PIC"},
};

struct Doubles {
    u32 entry_index = 0xdead;       // a1 of the last level_entry_get
    u32 snapshot_at = 0;            // a0 of the last options_snapshot
    bool allocation_fails = false;  // object_alloc_clear gives 0
    bool pickup_leaves_slot_empty = false;
    u32 next_block = blocks;
};

inline Doubles doubles_state;

// Every callee of another subsystem as a double; the routines of this folder,
// the string routines and the random generator run as they are.
inline void doubles_install() {
    doubles_state = Doubles{};
    doubles::quiet({player_weapon_call, screen_message_clear, pad_port_clear, cd_setting_store, loading_bar_begin,
                    loading_bar_end, lives_display_show, music_stop_rewind, music_release, sound_bank_release,
                    sound_bank_load, music_load, level_load, checkpoint_find, checkpoint_start,
                    camera_object_create, game_free});
    seam_replace(level_entry_get, [](CpuContext* c) {
        doubles_state.entry_index = c->r[5];
        c->r[2] = entry;
    });
    seam_replace(options_snapshot, [](CpuContext* c) {
        doubles_state.snapshot_at = c->r[4];
        for (u32 i = 0; i < progress::options_size; i++) ram_write8(c->r[4] + i, u8(0xa0 + i));
    });
    seam_replace(object_alloc_clear, [](CpuContext* c) {
        if (doubles_state.allocation_fails) {
            c->r[2] = 0;
            return;
        }
        c->r[2] = doubles_state.next_block;
        for (u32 i = 0; i < c->r[4]; i += 4) ram_write32(doubles_state.next_block + i, 0);
        doubles_state.next_block += (c->r[4] + 15) & ~15u;
    });
    seam_replace(player_create, [](CpuContext* c) {
        ram_write32(pf::player_list, c->r[4]);
        c->r[2] = c->r[4];
    });
    // Puts weapon object `id` into its slot and makes it the current weapon.
    seam_replace(weapon_pickup, [](CpuContext* c) {
        const u32 p = c->r[4], id = c->r[5];
        if (!doubles_state.pickup_leaves_slot_empty) ram_write32(p + pf::weapon_slots + 4 * id, weapon(id));
        ram_write32(p + pf::current_weapon, id);
    });
}

inline CpuContext* reset() {
    CpuContext* ctx = startup_reset();
    doubles_install();
    for (u32 i = 0; i < 2 * progress::size; i += 4) ram_write32(record + i, 0);
    put_text(entry + 6, "");
    return ctx;
}

// A player object at `player` holding the weapons of `ids`.
inline void player_put(s16 health, u32 bombs, u32 current, std::initializer_list<u32> ids) {
    for (u32 i = 0; i < 0x300; i += 4) ram_write32(player + i, 0);
    ram_write16(player + pf::health, u16(health));
    ram_write32(player + pf::bombs, bombs);
    ram_write32(player + pf::current_weapon, current);
    for (u32 id : ids) {
        ram_write32(player + pf::weapon_slots + 4 * id, weapon(id));
        ram_write32(weapon(id) + pf::weapon_ammo, 1000 + id);
    }
    ram_write32(pf::player_list, player);
}

inline std::string text_at(u32 addr, u32 max = 64) {
    std::string s;
    for (u32 i = 0; i < max; i++) {
        const u8 c = ram_read8(addr + i);
        if (c == 0) break;
        s += char(c);
    }
    return s;
}

inline u32 checksum_of(u32 rec) {
    return progress::checksum_of([rec](u32 i) { return ram_read32(rec + 4 * i); });
}

}  // namespace pm
