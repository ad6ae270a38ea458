// The drive's 'CDDR' save-state section. Writing appends the live state;
// reading fills a copy, checks every length against what the stream still
// holds and against the most the drive can hold, and takes the copy over only
// when the whole section is sound. The voice streams are never saved: a load
// leaves none playing.
#include <algorithm>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "runtime/log.h"

namespace {

constexpr u32 section_tag = state_tag_value("CDDR");
// The bytes of a queued response with no response bytes: level, length, due cycle.
constexpr u64 response_entry_least = 1 + 4 + 8;

void fail(StateStream& s, const char* why) {
    if (s.ok) log_line(log_cd, "CDDR section rejected: %s", why);
    s.ok = 0;
}

// A length prefix, with the reason logged when the stream cannot hold it.
bool counted(StateStream& s, u32& count, u64 most, u64 item_bytes, const char* what) {
    const u8 was_ok = s.ok;
    if (state_count(s, count, most, item_bytes)) return true;
    s.ok = was_ok;
    fail(s, what);
    return false;
}

// A length-prefixed block of at most `most` bytes into a fixed buffer.
template <class Size>
void state_byte_vector(StateStream& s, u8* data, Size& size, u32 most, const char* what) {
    u32 n = u32(size);
    if (!counted(s, n, most, 1, what)) {
        size = 0;
        return;
    }
    size = Size(n);
    state_bytes(s, data, n);
}

// The response FIFO: its unread bytes, front first.
void state_byte_queue(StateStream& s, CdDriveState& d) {
    if (!s.reading) {
        u32 n = u32(d.response_size - d.response_read);
        state_value(s, n);
        state_bytes(s, d.response_fifo + d.response_read, n);
        return;
    }
    d.response_read = 0;
    state_byte_vector(s, d.response_fifo, d.response_size, cd_response_fifo_size, "response FIFO too long");
}

void response_queue(StateStream& s, std::deque<CdResponse>& q) {
    u32 count = u32(q.size());
    if (!counted(s, count, ~u32(0), response_entry_least, "too many queued responses")) {
        q.clear();
        return;
    }
    if (s.reading) q.assign(count, CdResponse{});
    for (CdResponse& r : q) {
        state_value(s, r.level);
        state_byte_vector(s, r.bytes, r.size, cd_response_max, "queued response too long");
        state_value(s, r.due);
        if (s.reading && (r.level < 1 || r.level > 5)) fail(s, "queued response of no interrupt level");
    }
}

void flag(StateStream& s, bool& b) {
    u8 v = b ? 1 : 0;
    state_value(s, v);
    if (v > 1) fail(s, "a flag other than 0 or 1");
    b = v != 0;
}

void fields(StateStream& s, CdDriveState& d) {
    u32 tag = section_tag;
    state_value(s, tag);
    if (tag != section_tag) fail(s, "wrong tag");
    state_value(s, d.index);
    state_value(s, d.irq_enable);
    state_value(s, d.irq_flag);
    state_byte_vector(s, d.params, d.param_count, cd_param_fifo_size, "parameter FIFO too long");
    state_byte_queue(s, d);
    response_queue(s, d.queue);
    flag(s, d.busy);
    state_value(s, d.status);
    state_value(s, d.mode);
    state_value(s, d.filter_file);
    state_value(s, d.filter_channel);
    flag(s, d.muted);
    state_value(s, d.setloc_target);
    flag(s, d.setloc_pending);
    state_value(s, d.position);
    flag(s, d.reading);
    flag(s, d.playing);
    state_bytes(s, d.sector, sizeof d.sector);
    state_bytes(s, d.last_header, sizeof d.last_header);
    state_byte_vector(s, d.data_fifo, d.data_size, cd_data_fifo_max, "data FIFO too long");
    state_value(s, d.data_pos);
    state_bytes(s, d.volume, sizeof d.volume);
    state_bytes(s, d.staged_volume, sizeof d.staged_volume);
    state_value(s, d.adpcm.s1);
    state_value(s, d.adpcm.s2);
}

bool sample_ok(s32 v) { return v >= -32768 && v <= 32767; }

// What the registers and the data FIFO can hold; null when all of it is.
const char* fault(const CdDriveState& d) {
    if (d.index > 3) return "register bank past 3";
    if (d.irq_enable > 0x1F || d.irq_flag > 0x1F) return "interrupt bits past the five there are";
    if (d.data_pos > d.data_size) return "data position past the data FIFO";
    for (int c = 0; c < 2; c++)
        if (!sample_ok(d.adpcm.s1[c]) || !sample_ok(d.adpcm.s2[c])) return "ADPCM history outside 16 bits";
    return nullptr;
}

}  // namespace

void cd_serialize_chunk(StateStream& s) {
    if (!s.reading) return fields(s, cd_drive);
    state_read_staged<CdDriveState>(
        s,
        [](StateStream& s, CdDriveState& d) {
            fields(s, d);
            if (!s.ok) log_line(log_cd, "CDDR section is cut short or corrupt; the drive is left as it was");
        },
        [](const CdDriveState& d) {
            const char* why = fault(d);
            if (!why) return true;
            log_line(log_cd, "CDDR section rejected: %s", why);
            log_line(log_cd, "CDDR section is cut short or corrupt; the drive is left as it was");
            return false;
        },
        [](CdDriveState& d) {
            d.last_data_lba = cd_drive.last_data_lba;
            cd_drive = std::move(d);  // voice streams inactive, no XA stop sector
        });
}

const Component cd_component = {"cd", section_tag,
                                 [](CpuContext*) {
                                     cd_drive = CdDriveState{};
                                     cd_faults = CdFaults{};
                                 },
                                 cd_serialize_chunk};
