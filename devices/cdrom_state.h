// The CD-ROM drive's whole state and the internal operations its parts share:
// one instance for the life of the process. The machine's reset puts it back
// to its start; the Init and Reset commands and state loads change it.
#pragma once
#include <deque>
#include <initializer_list>

#include "devices/disc_image.h"
#include "runtime/cpu_context.h"

constexpr u32 cd_param_fifo_size = 16;
constexpr u32 cd_response_fifo_size = 16;
constexpr u32 cd_response_max = 8;      // bytes of one response
constexpr u32 cd_data_fifo_max = 2340;  // the 2,340-byte sector mode

// Status byte bits.
enum CdStatus : u8 {
    cd_stat_error = 0x01,
    cd_stat_motor = 0x02,
    cd_stat_shell_open = 0x10,
    cd_stat_reading = 0x20,
    cd_stat_seeking = 0x40,
    cd_stat_playing = 0x80,
};

// Mode byte bits.
enum CdMode : u8 {
    cd_mode_auto_pause = 0x02,
    cd_mode_xa_filter = 0x08,
    cd_mode_whole_sector = 0x20,
    cd_mode_xa_adpcm = 0x40,
    cd_mode_double_speed = 0x80,
};

// Cycles a sector lasts at single speed: CD-DA and XA in real time; data reads
// take an eighth of it.
constexpr u64 cd_single_speed_period = 451584;

// A response waiting to be shown: its interrupt level, its bytes and the cycle
// from which it may be delivered.
struct CdResponse {
    u8 level = 0;
    u8 size = 0;
    u8 bytes[cd_response_max] = {};
    u64 due = 0;
};

// The XA decoder's history per channel: [0] left, [1] right.
struct XaHistory {
    s32 s1[2] = {0, 0};  // previous sample
    s32 s2[2] = {0, 0};  // the one before it
};

// A voice clip played straight from the disc image, one sector every 16.
struct VoiceStream {
    u32 next_sector = 0;  // 0: inactive
    u32 end_sector = 0;   // the first sector on the clip's channel past the clip
    u32 channel = 0;
    XaHistory history;
    bool active() const { return next_sector != 0; }
};

// The CD volume matrix, 0x80 standing for 1.0.
enum CdVolume : int { vol_ll = 0, vol_lr = 1, vol_rr = 2, vol_rl = 3 };

struct CdDriveState {
    u8 index = 0;
    u8 irq_enable = 0x1F;
    u8 irq_flag = 0;  // level of the response shown; 0 when none
    u8 params[cd_param_fifo_size] = {};
    u8 param_count = 0;
    u8 response_fifo[cd_response_fifo_size] = {};
    u8 response_size = 0;
    u8 response_read = 0;  // bytes of the response FIFO already read
    std::deque<CdResponse> queue;
    bool busy = false;
    u8 status = cd_stat_motor;
    u8 mode = 0;
    u8 filter_file = 0;
    u8 filter_channel = 0;
    bool muted = false;
    u32 setloc_target = 0;
    bool setloc_pending = false;
    u32 position = 0;  // the next sector to read or play
    bool reading = false;
    bool playing = false;
    u8 sector[2352] = {};     // the data sector delivered last
    u8 last_header[8] = {};   // bytes 12-19 of the sector read last
    u8 data_fifo[cd_data_fifo_max] = {};
    u32 data_size = 0;
    u64 data_pos = 0;
    u8 volume[4] = {0x80, 0, 0x80, 0};
    u8 staged_volume[4] = {0x80, 0, 0x80, 0};
    XaHistory adpcm;
    u32 xa_stop_sector = 0;  // XA audio at or beyond it is ignored; 0 none
    VoiceStream drive_clip;  // the clip the drive itself decodes; never pumped
    VoiceStream handed_over; // the rest of a clip a data read cut, into the CD input
    VoiceStream beside;      // a clip played beside the drive, into the voice input
    u32 last_data_lba = 0;   // for the log line of a dropped sector; not saved
};

extern CdDriveState cd_drive;

inline u32 cd_data_unread() { return cd_drive.data_pos < cd_drive.data_size ? u32(cd_drive.data_size - cd_drive.data_pos) : 0; }

// Appends a response due `delay` cycles from now (never before the last queued
// one) and arms the response slot for the front.
void cd_queue_response(CpuContext* ctx, u8 level, const u8* bytes, u32 size, u64 delay);
inline void cd_queue_response(CpuContext* ctx, u8 level, std::initializer_list<u8> bytes, u64 delay) {
    cd_queue_response(ctx, level, bytes.begin(), u32(bytes.size()), delay);
}
// Shows the front response when the flag is clear and it is due.
void cd_deliver_response(CpuContext* ctx);
// Removes the most recently queued response.
void cd_drop_last_response(CpuContext* ctx);

// Runs the command written to the command register.
void cd_command(CpuContext* ctx, u8 command);
// Stops reading and playing: clears those status bits and the sector slot.
void cd_stop(CpuContext* ctx);
// The current track: the last in table order whose file starts at or before the LBA.
const DiscTrack* cd_current_track(u32 lba);

// One raw CD-DA sector (588 stereo frames) through mute and volume into the CD input.
void cd_da_output(const u8* raw);

// A ReadN or ReadS at position p: hands the rest of the voice clip the drive
// was decoding over to a stream of its own when the read cuts it.
void voice_clip_hand_over(u32 p);
