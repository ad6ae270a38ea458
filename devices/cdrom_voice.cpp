// Voice clips played straight from the disc image: the rest of a clip that a
// data read cut off (into the CD input), and clips started beside the drive
// (into the voice input). Each stream decodes with its own ADPCM history.
#include <utility>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"
#include "devices/spu.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"

namespace {

constexpr int steps_per_frame = 8;
// Just under 0.2 s at 44,100 Hz: enough to stay ahead of playback.
constexpr u32 input_fill_limit = 8819;

u32 input_frames(CdAudioTarget target) {
    return target == cd_target_cd_input ? spu_cd_input_frames() : spu_voice_input_frames();
}

void pump(VoiceStream& s, CdAudioTarget target) {
    if (!s.active()) return;
    for (int step = 0; step < steps_per_frame && s.next_sector < s.end_sector; step++) {
        if (input_frames(target) > input_fill_limit) break;
        const u32 lba = s.next_sector;
        s.next_sector += 16;
        if (disc_track_at(lba)) {
            u8 raw[raw_sector_size];
            if (read_raw_sector(lba, raw) == RawRead::ok && (raw[18] & 0x04) && raw[17] == s.channel) {
                std::swap(cd_drive.adpcm, s.history);
                xa_decode_sector(raw, target);
                std::swap(cd_drive.adpcm, s.history);
            }
        }
        if (s.next_sector == 0) break;
    }
    if (s.next_sector >= s.end_sector) s.next_sector = 0;
}

}  // namespace

bool voice_clip_busy() {
    return cd_drive.handed_over.active() || cd_drive.beside.active() || spu_voice_input_frames() > 0;
}

bool voice_clip_start(u32 start_sector, u32 end_sector, u32 channel) {
    if (voice_clip_busy()) return false;
    cd_drive.beside = VoiceStream{start_sector, end_sector, channel, XaHistory{}};
    service_hooks.voice_sector(start_sector, channel);
    pump(cd_drive.beside, cd_target_voice_input);
    return true;
}

void voice_streams_pump() {
    pump(cd_drive.handed_over, cd_target_cd_input);
    pump(cd_drive.beside, cd_target_voice_input);
}

void voice_clip_hand_over(u32 p) {
    CdDriveState& d = cd_drive;
    const VoiceStream& c = d.drive_clip;
    if (c.active() && c.next_sector < c.end_sector && p != c.next_sector && !(d.mode & cd_mode_xa_adpcm) &&
        !d.muted) {
        d.handed_over = c;
        if (log_enabled(log_host))
            log_line(log_host, "voice: a read cut the clip %u sectors before its end, it plays on",
                     (c.end_sector - c.next_sector) / 16);
    }
    d.drive_clip.next_sector = 0;
}
