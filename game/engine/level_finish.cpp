#include "game/engine/level_finish.h"

#include <string>

#include "game/engine/engine_words.h"
#include "game/engine/level_records.h"
#include "game/engine/name_copy.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress.h"
#include "game/engine/progress_record.h"
#include "game/math/string_utils.h"
#include "game/pad/pad_port_clear.h"
#include "game/passes/screen_messages.h"
#include "game/player/player.h"
#include "runtime/log.h"

using namespace kit;
namespace pf = player_fields;

FRAME_CHOSEN(level_finish, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 lives_timer = 0x800ff758;
constexpr u32 show_statistics = 0x800ff040;
constexpr u32 kill_percent = 0x800ffb54;
constexpr u32 percent_extra = 0x800ffb58;
constexpr u32 statistics_line = 0x800ff044;
constexpr u32 heading_text = 0x800ff030;
constexpr u32 heading_extra = 0x800ff034;
constexpr u32 pause_state = 0x800ff080;
constexpr u32 end_frame = 0x800ffb50;
constexpr u32 level_number = 0x800ff378;
constexpr u32 kill_count = 0x800ff30c;
constexpr u32 enemy_count = 0x800ff308;
constexpr u32 start_health = 0x800a0578;
constexpr u32 default_heading = 0x800ff090;
constexpr u32 headings = 0x800a551c;  // ten heading-text words

constexpr u32 addend_table = 0x800a063c;  // 11 label words by level number
constexpr u32 addend_jump = 0x800175ac;
constexpr u32 addend_labels = 0x800175b4;  // eight labels, 8 bytes apart
constexpr u32 heading_table = 0x800a066c;  // 13 label words by level number
constexpr u32 heading_jump = 0x80017680;
constexpr u32 heading_labels = 0x80017688;  // eleven labels, 16 bytes apart

bool addend_label(u32 t) { return t >= addend_labels && t <= 0x800175ec && (t - addend_labels) % 8 == 0; }
bool heading_label(u32 t) { return t >= heading_labels && t <= 0x80017728 && (t - heading_labels) % 16 == 0; }

}  // namespace

// a0 = F, whether the level-end screen shows the statistics. s0 = F, s1 = the
// next level record. The addend switch leaves the level's addend in a1 and the
// heading switch the heading text in v0. A level name not in the table ends
// the run as after the last level.
void level_finish_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, level_finish_LABELS)
    prologue(ctx, level_finish_frame);
    move(ctx, s0, a0);
    set(ctx, v0, 1);
    sw(ctx, engine::update_flag, ctx->r[v0]);
    set(ctx, a0, lw(ctx, pf::player_list));
    charge(ctx, 9);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(player_weapon_call_plain, CHOSEN(0x800174e0));
    }
    charge(ctx, 1);
    CALL(screen_message_clear, CHOSEN(0x800174e8));
    set(ctx, a0, 0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(pad_port_clear, CHOSEN(0x800174f4));
    set(ctx, a0, 0);
    set(ctx, a1, 1);
    charge(ctx, 3);
    CALL(pad_port_clear, CHOSEN(0x80017500));
    sw(ctx, lives_timer, 0);
    charge(ctx, 2);
    CALL(record_progress, CHOSEN(0x8001750c));
    set(ctx, a0, lw(ctx, pf::level_name_word));
    charge(ctx, 2);
    CALL(level_record_find, CHOSEN(0x80017518));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        std::string shown;
        const u32 name = lw(ctx, pf::level_name_word);
        for (u32 i = 0; i < 16; i++) {
            const u8 c = lbu(ctx, name + i);
            if (c == 0) break;
            shown += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
        }
        log_line(log_core, "level \"%s\" is not in the level table; the run ends as after the last level",
                 shown.c_str());
        goto last_level;
    }
    set(ctx, s1, ctx->r[v0] + level_table::record_size);
    charge(ctx, 4);
    if (lbu(ctx, lw(ctx, ctx->r[s1] + level_table::title)) == 0) {
    last_level:
        sw(ctx, progress::record + progress::checksum, 0);
        set(ctx, v0, 3);
        sw(ctx, pf::run_exit, ctx->r[v0]);
        epilogue(ctx, level_finish_frame);
        charge(ctx, 8);
        return;
    }
    set(ctx, a0, lw(ctx, ctx->r[s1] + level_table::name));
    set(ctx, a1, progress::record + progress::level_name);
    charge(ctx, 3);
    if (name_copy::length_up_to(ctx, ctx->r[a0], progress::level_name_max) <= progress::level_name_max) {
        CALL(string_copy, CHOSEN(0x80017548));
    } else {
        name_copy::bounded(ctx, ctx->r[a0], ctx->r[a1], progress::level_name_max, "next level name");
    }
    sb(ctx, progress::record + progress::checkpoint, 0);
    sw(ctx, show_statistics, ctx->r[s0]);
    sw(ctx, progress::record + progress::health, lw(ctx, start_health));
    charge(ctx, 7);
    if (ctx->r[s0] == 0) goto heading;
    {
        const u32 level = lw(ctx, level_number);
        charge(ctx, 4);
        if (level >= 11) goto L_0x800175ec;
        const u32 target = lw(ctx, addend_table + 4 * level);
        charge(ctx, 5);
        if (!addend_label(target)) jump_table_miss(ctx, addend_jump, target);
        MIPS_DISPATCH(addend_jump, target, level_finish_LABELS)
    }
MIPS_LABEL(0x800175b4)
    set(ctx, a1, 5);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175bc)
    set(ctx, a1, 22);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175c4)
    set(ctx, a1, 26);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175cc)
    set(ctx, a1, 11);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175d4)
    set(ctx, a1, 23);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175dc)
    set(ctx, a1, 3);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175e4)
    set(ctx, a1, 18);
    charge(ctx, 2);
    goto percentage;
MIPS_LABEL(0x800175ec)
    set(ctx, a1, 0);
    charge(ctx, 1);
percentage:
    set(ctx, v1, lw(ctx, kill_count));
    set(ctx, a0, 0);
    charge(ctx, 4);
    if (ctx->r[v1] != 0) {
        set(ctx, v0, lw(ctx, enemy_count));
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            set(ctx, a0, (ctx->r[a1] + ctx->r[v1]) * 100);
            div(ctx, ctx->r[a0], ctx->r[v0]);
            set(ctx, a0, ctx->lo);
            charge(ctx, 8);
        }
    }
    sw(ctx, kill_percent, ctx->r[a0]);
    sw(ctx, percent_extra, 0);
    set(ctx, v0, 43);
    sw(ctx, statistics_line, ctx->r[v0]);
    charge(ctx, 4);
heading:
    {
        const u32 level = lw(ctx, level_number);
        charge(ctx, 4);
        if (level >= 13) goto L_0x80017728;
        const u32 target = lw(ctx, heading_table + 4 * level);
        charge(ctx, 5);
        if (!heading_label(target)) jump_table_miss(ctx, heading_jump, target);
        MIPS_DISPATCH(heading_jump, target, level_finish_LABELS)
    }
MIPS_LABEL(0x80017688)
    set(ctx, v0, lw(ctx, headings + 0));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x80017698)
    set(ctx, v0, lw(ctx, headings + 4));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176a8)
    set(ctx, v0, lw(ctx, headings + 8));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176b8)
    set(ctx, v0, lw(ctx, headings + 12));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176c8)
    set(ctx, v0, lw(ctx, headings + 16));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176d8)
    set(ctx, v0, lw(ctx, headings + 20));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176e8)
    set(ctx, v0, lw(ctx, headings + 24));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x800176f8)
    set(ctx, v0, lw(ctx, headings + 28));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x80017708)
    set(ctx, v0, lw(ctx, headings + 32));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x80017718)
    set(ctx, v0, lw(ctx, headings + 36));
    charge(ctx, 4);
    goto final_stores;
MIPS_LABEL(0x80017728)
    set(ctx, v0, default_heading);
    charge(ctx, 1);
final_stores:
    sw(ctx, heading_text, ctx->r[v0]);
    sw(ctx, heading_extra, 0);
    set(ctx, v0, 5);
    sw(ctx, pause_state, ctx->r[v0]);
    sw(ctx, end_frame, lw(ctx, engine::frame_counter));
    epilogue(ctx, level_finish_frame);
    charge(ctx, 10);
}

void level_finish(CpuContext* ctx) { level_finish_body(ctx, level_finish_addr); }
MIPS_ENTRY_COPIES(level_finish_LABELS)
