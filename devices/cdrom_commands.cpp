// The drive's commands: a write to the command register takes the parameter
// FIFO, changes the drive's state and queues one or two responses.
#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"
#include "runtime/events.h"
#include "runtime/host.h"
#include "runtime/log.h"

namespace {

constexpr u64 first_delay = 25000;
constexpr u64 sector_lead_in = 150;

u32 from_bcd(u8 b) { return b - (b >> 4) * 6u; }
u8 to_bcd(u32 v) { return u8(v + (v / 10) * 6); }

// A position (LBA + 150 for absolute times) as BCD minutes, seconds and frames.
void msf(u32 v, u8* out) {
    out[0] = to_bcd(v / 4500);
    out[1] = to_bcd(v / 75 % 60);
    out[2] = to_bcd(v % 75);
}

u64 sector_period(u8 mode) {
    u64 base = (mode & cd_mode_double_speed) ? cd_single_speed_period / 2 : cd_single_speed_period;
    return (mode & cd_mode_xa_adpcm) ? base : base / 8;
}

void apply_setloc() {
    CdDriveState& d = cd_drive;
    if (!d.setloc_pending) return;
    d.position = d.setloc_target;
    d.setloc_pending = false;
    d.xa_stop_sector = 0;
    d.adpcm = XaHistory{};
}

void reply(CpuContext* ctx, std::initializer_list<u8> bytes, u64 delay = first_delay) {
    cd_queue_response(ctx, 3, bytes, delay);
}
void second(CpuContext* ctx, std::initializer_list<u8> bytes, u64 delay) { cd_queue_response(ctx, 2, bytes, delay); }

void play(CpuContext* ctx, const u8* p, u32 n) {
    CdDriveState& d = cd_drive;
    if (n >= 1 && p[0] != 0) {
        u32 wanted = from_bcd(p[0]);
        for (const DiscTrack& t : disc_tracks) {
            if (u32(t.number) != wanted) continue;
            d.position = t.index01_lba;
            d.setloc_pending = false;
        }
    } else {
        apply_setloc();
    }
    d.reading = false;
    d.playing = true;
    d.status = u8((d.status & 0x1D) | cd_stat_playing | cd_stat_motor);
    schedule_event(ctx, slot_cd_sector, cd_single_speed_period);
    reply(ctx, {d.status});
}

void read(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    reply(ctx, {d.status});
    apply_setloc();
    voice_clip_hand_over(d.position);
    d.reading = true;
    d.playing = false;
    d.status = u8((d.status & 0x1D) | cd_stat_reading | cd_stat_motor);
    schedule_event(ctx, slot_cd_sector, sector_period(d.mode) + 20000);
}

void pause(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    reply(ctx, {d.status});
    bool active = d.reading || d.playing;
    cd_stop(ctx);
    u64 delay = !active ? 7000 : (d.mode & cd_mode_double_speed) ? 131250 : 66250;
    second(ctx, {d.status}, delay);
}

void seek(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    cd_stop(ctx);
    apply_setloc();
    reply(ctx, {u8(d.status | cd_stat_seeking)});
    d.status &= u8(~cd_stat_seeking);
    second(ctx, {d.status}, 120000);
}

void getloc_p(CpuContext* ctx) {
    const CdDriveState& d = cd_drive;
    u8 r[8];
    const DiscTrack* t = cd_current_track(d.position);
    u32 relative = 0;
    r[0] = 0x01;
    if (t) {
        r[0] = to_bcd(u32(t->number));
        relative = d.position >= t->index01_lba ? d.position - t->index01_lba : 0;
    }
    r[1] = 0x01;
    msf(relative, r + 2);
    msf(d.position + sector_lead_in, r + 5);
    cd_queue_response(ctx, 3, r, 8, first_delay);
}

void get_td(CpuContext* ctx, const u8* p, u32 n) {
    u32 wanted = n >= 1 ? from_bcd(p[0]) : 0;
    u32 start = disc_end;
    if (wanted != 0) {
        for (const DiscTrack& t : disc_tracks) {
            if (u32(t.number) == wanted) {
                start = t.index01_lba;
                break;
            }
        }
    }
    u8 m[3];
    msf(start + sector_lead_in, m);
    reply(ctx, {cd_drive.status, m[0], m[1]});
}

}  // namespace

CdFaults cd_faults;

const DiscTrack* cd_current_track(u32 lba) {
    const DiscTrack* found = nullptr;
    for (const DiscTrack& t : disc_tracks)
        if (t.base_lba <= lba) found = &t;
    return found;
}

void cd_stop(CpuContext* ctx) {
    cd_drive.reading = false;
    cd_drive.playing = false;
    cd_drive.status &= 0x1F;
    cancel_event(ctx, slot_cd_sector);
}

void cd_command(CpuContext* ctx, u8 command) {
    CdDriveState& d = cd_drive;
    u8 p[cd_param_fifo_size] = {};
    const u32 n = d.param_count;
    for (u32 i = 0; i < n; i++) p[i] = d.params[i];
    d.param_count = 0;
    d.busy = true;
    if (log_enabled(log_cd))
        log_line(log_cd, "cmd %02X params=%zu [%02X %02X %02X] f=%llu", command, size_t(n), p[0], p[1], p[2],
                 (unsigned long long)host.emulated_frame_count());
    if (cd_faults.command[command] == cd_fault_swallow) return;
    if (cd_faults.command[command] == cd_fault_error) {
        cd_queue_response(ctx, 5, {u8(d.status | cd_stat_error), 0x80}, first_delay);
        return;
    }
    switch (command) {
        case 0x01:  // Getstat
            reply(ctx, {d.status});
            d.status &= u8(~cd_stat_shell_open);
            break;
        case 0x02:  // Setloc
            if (n >= 3) {
                d.setloc_target = (from_bcd(p[0]) * 60 + from_bcd(p[1])) * 75 + from_bcd(p[2]) - u32(sector_lead_in);
                d.setloc_pending = true;
            }
            reply(ctx, {d.status});
            break;
        case 0x03: play(ctx, p, n); break;
        case 0x04:  // Forward
        case 0x05:  // Backward
            reply(ctx, {d.status});
            break;
        case 0x0B:  // Mute
        case 0x0C:  // Demute
            d.muted = command == 0x0B;
            reply(ctx, {d.status});
            break;
        case 0x0D:  // Setfilter
            if (n >= 2) {
                d.filter_file = p[0];
                d.filter_channel = p[1];
            }
            reply(ctx, {d.status});
            break;
        case 0x0E:  // Setmode
            if (n >= 1) d.mode = p[0];
            reply(ctx, {d.status});
            break;
        case 0x06:  // ReadN
        case 0x1B:  // ReadS
            read(ctx);
            break;
        case 0x07:  // MotorOn
            d.status |= cd_stat_motor;
            reply(ctx, {d.status});
            second(ctx, {d.status}, 60000);
            break;
        case 0x08:  // Stop
            cd_stop(ctx);
            reply(ctx, {d.status});
            d.status &= u8(~cd_stat_motor);
            second(ctx, {d.status}, 240000);
            break;
        case 0x09: pause(ctx); break;
        case 0x0A:  // Init
            d.mode = 0;
            cd_stop(ctx);
            d.status = cd_stat_motor;
            reply(ctx, {cd_stat_motor});
            second(ctx, {cd_stat_motor}, 60000);
            break;
        case 0x0F:  // Getparam
            reply(ctx, {d.status, d.mode, 0x00, d.filter_file, d.filter_channel});
            break;
        case 0x10:  // GetlocL
            cd_queue_response(ctx, 3, d.last_header, 8, first_delay);
            break;
        case 0x11: getloc_p(ctx); break;
        case 0x12:  // SetSession
            reply(ctx, {d.status});
            second(ctx, {d.status}, 60000);
            break;
        case 0x13:  // GetTN
            if (disc_tracks.empty()) reply(ctx, {d.status, 0x01, 0x01});  // no image open: never in the program
            else reply(ctx, {d.status, to_bcd(u32(disc_tracks.front().number)), to_bcd(u32(disc_tracks.back().number))});
            break;
        case 0x14: get_td(ctx, p, n); break;
        case 0x15:  // SeekL
        case 0x16:  // SeekP
            seek(ctx);
            break;
        case 0x19:  // Test
            if (n >= 1 && p[0] == 0x20) reply(ctx, {0x94, 0x09, 0x19, 0xC0});
            else reply(ctx, {d.status});
            break;
        case 0x1A:  // GetID: a licensed Mode 2 disc of the American region
            reply(ctx, {d.status});
            second(ctx, {d.status, 0x00, 0x20, 0x00, 'S', 'C', 'E', 'A'}, 60000);
            break;
        case 0x1C:  // Reset
            cd_stop(ctx);
            d.mode = 0;
            d.status = cd_stat_motor;
            reply(ctx, {cd_stat_motor});
            break;
        case 0x1E:  // ReadTOC
            reply(ctx, {d.status});
            second(ctx, {d.status}, 480000);
            break;
        default:
            log_line(log_cd, "unhandled CD command %02X", command);
            cd_queue_response(ctx, 5, {u8(d.status | cd_stat_error), 0x40}, first_delay);
            break;
    }
}
