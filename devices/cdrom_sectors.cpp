// Event slot 2: one sector period of the drive. While it plays, one CD-DA
// sector goes to the SPU; while it reads, one sector becomes the data sector
// the game fetches after INT1, or is decoded as XA-ADPCM audio.
#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"
#include "runtime/service_hooks.h"

namespace {

constexpr u64 error_delay = 100;

u64 read_period(u8 mode) {
    u64 base = (mode & cd_mode_double_speed) ? cd_single_speed_period / 2 : cd_single_speed_period;
    return (mode & cd_mode_xa_adpcm) ? base : base / 8;
}

bool last_queued_is_int1() { return !cd_drive.queue.empty() && cd_drive.queue.back().level == 1; }

void read_error(CpuContext* ctx) {
    cd_queue_response(ctx, 5, {u8(cd_drive.status | cd_stat_error), 0x04}, error_delay);
}

void play_sector(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    u8 raw[raw_sector_size];
    if (read_raw_sector(d.position, raw) != RawRead::ok) std::fill(raw, raw + raw_sector_size, u8(0));
    if (!d.muted) cd_da_output(raw);
    d.position++;
    const DiscTrack* t = cd_current_track(d.position);
    if (d.position < disc_end && (!(d.mode & cd_mode_auto_pause) || !t || t->index01_lba != d.position)) {
        schedule_event(ctx, slot_cd_sector, cd_single_speed_period);
        return;
    }
    cd_stop(ctx);
    cd_queue_response(ctx, 4, {d.status}, error_delay);
}

// An XA-ADPCM sector met while XA-ADPCM is on: sound, never data.
void xa_sector(const u8* raw, u32 lba) {
    CdDriveState& d = cd_drive;
    const u8 file = raw[16], channel = raw[17];
    if ((d.mode & cd_mode_xa_filter) && (file != d.filter_file || channel != d.filter_channel)) return;
    if (d.xa_stop_sector != 0 && lba >= d.xa_stop_sector) return;
    service_hooks.voice_sector(lba, channel);
    d.handed_over.next_sector = 0;  // the game's own voice playback takes over
    xa_decode_sector(raw, cd_target_cd_input);
    u32 end = 0;
    if (service_hooks.voice_clip_at(lba, channel, end)) {
        d.drive_clip = VoiceStream{lba + 16, end, channel, d.adpcm};
        d.xa_stop_sector = end;
    }
}

void data_sector(CpuContext* ctx, const u8* raw, u32 lba) {
    CdDriveState& d = cd_drive;
    std::copy(raw, raw + raw_sector_size, d.sector);
    if (last_queued_is_int1()) {
        cd_drop_last_response(ctx);
        log_line(log_cd, "sector %u dropped: previous INT1 not acknowledged in time", d.last_data_lba);
    }
    if (d.irq_flag == 1) log_line(log_cd, "sector %u arrived while INT1 still set", lba);
    d.last_data_lba = lba;
    cd_queue_response(ctx, 1, {d.status}, 0);
    if (log_enabled(log_cd)) log_line(log_cd, "sector %u ready", lba);
}

void read_sector(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    schedule_event(ctx, slot_cd_sector, read_period(d.mode));
    const bool xa_on = d.mode & cd_mode_xa_adpcm;
    if (!xa_on && (d.irq_flag == 1 || last_queued_is_int1())) return;  // waits for the game
    const u32 lba = d.position;
    if (!disc_track_at(lba)) {
        d.position++;
        read_error(ctx);
        return;
    }
    u8 raw[raw_sector_size];
    RawRead got = read_raw_sector(lba, raw);
    d.position++;
    if (got != RawRead::ok) {
        read_error(ctx);
        return;
    }
    replacement_hooks.sector_read(lba);
    std::copy(raw + 12, raw + 20, d.last_header);
    const bool xa_audio = (raw[18] & 0x24) == 0x24;
    if (xa_audio && xa_on) {
        xa_sector(raw, lba);
        return;
    }
    if (xa_audio && (d.mode & cd_mode_xa_filter)) return;
    data_sector(ctx, raw, lba);
}

}  // namespace

void cd_sector_event(CpuContext* ctx) {
    if (cd_drive.playing) play_sector(ctx);
    else if (cd_drive.reading) read_sector(ctx);
}
