// The drive's register file: the index register and its four banks, the
// parameter, response and data FIFOs, the interrupt flag and enable, and the
// queue of responses that event slot 1 shows one at a time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "runtime/events.h"
#include "runtime/log.h"

CdDriveState cd_drive;

namespace {

void arm_for_front(CpuContext* ctx) {
    if (cd_drive.queue.empty()) {
        cancel_event(ctx, slot_cd_response);
        return;
    }
    u64 due = cd_drive.queue.front().due;
    schedule_event(ctx, slot_cd_response, due > ctx->cycles + 1 ? due - ctx->cycles : 1);
}

// Index 0, register 3: bit 7 loads the data FIFO with the sector delivered
// last once the previous one has been read; bit 7 clear empties it.
void request(u32 value) {
    CdDriveState& d = cd_drive;
    if (!(value & 0x80)) {
        d.data_size = 0;
        d.data_pos = 0;
        return;
    }
    if (d.data_pos < d.data_size || cd_faults.data_withheld) return;
    if (d.mode & cd_mode_whole_sector) {
        d.data_size = 2340;
        std::memcpy(d.data_fifo, d.sector + 12, 2340);
    } else {
        d.data_size = 2048;
        std::memcpy(d.data_fifo, d.sector + 24, 2048);
    }
    d.data_pos = 0;
}

// Index 1, register 3.
void acknowledge(CpuContext* ctx, u32 value) {
    CdDriveState& d = cd_drive;
    if (cd_faults.cause_stuck) return;
    d.irq_flag &= u8(~value | 0xE0);
    if (value & 0x40) d.param_count = 0;
    if (d.irq_flag == 0) {
        d.response_size = 0;
        d.response_read = 0;
        cd_deliver_response(ctx);
    }
}

void set_irq_enable(CpuContext* ctx, u32 value) {
    cd_drive.irq_enable = u8(value & 0x1F);
    if (cd_drive.irq_enable & cd_drive.irq_flag) raise_irq(ctx, irq_cdrom);
}

void write_banked(CpuContext* ctx, u32 reg, u32 value) {
    CdDriveState& d = cd_drive;
    switch (d.index * 4 + reg) {
        case 0 * 4 + 1: cd_command(ctx, u8(value)); break;
        case 0 * 4 + 2:
            if (d.param_count < cd_param_fifo_size) d.params[d.param_count++] = u8(value);
            break;
        case 0 * 4 + 3: request(value); break;
        case 1 * 4 + 2: set_irq_enable(ctx, value); break;
        case 1 * 4 + 3: acknowledge(ctx, value); break;
        case 2 * 4 + 2: d.staged_volume[vol_ll] = u8(value); break;
        case 2 * 4 + 3: d.staged_volume[vol_lr] = u8(value); break;
        case 3 * 4 + 1: d.staged_volume[vol_rr] = u8(value); break;
        case 3 * 4 + 2: d.staged_volume[vol_rl] = u8(value); break;
        case 3 * 4 + 3:
            if (value & 0x20) std::memcpy(d.volume, d.staged_volume, sizeof d.volume);
            break;
        default: break;  // index 1 to 3, register 1 (but the volume), are ignored
    }
}

std::mutex published_mutex;
std::string published_status;

}  // namespace

u8 cd_data_read(CpuContext*, u32 reg) {
    CdDriveState& d = cd_drive;
    switch (reg & 3) {
        case 0: {
            u8 v = d.index;
            if (d.param_count == 0) v |= 0x08;
            if (d.param_count < cd_param_fifo_size) v |= 0x10;
            if (d.response_read < d.response_size) v |= 0x20;
            if (cd_data_unread()) v |= 0x40;
            if (d.busy) v |= 0x80;
            return v;
        }
        case 1:
            if (d.response_read >= d.response_size) return 0;
            return d.response_fifo[d.response_read++];
        case 2:
            if (log_enabled(log_cd))
                log_line(log_cd, "data port read at fifo pos %zu/%zu", size_t(d.data_pos), size_t(d.data_size));
            if (d.data_pos >= d.data_size) return 0;
            return d.data_fifo[d.data_pos++];
        default: return u8(((d.index & 1) ? d.irq_flag : d.irq_enable) | 0xE0);
    }
}

void cd_write(CpuContext* ctx, u32 reg, u32 value) {
    reg &= 3;
    value &= 0xFF;
    if (reg == 0) {
        cd_drive.index = u8(value & 3);
        return;
    }
    if (log_enabled(log_cd)) log_line(log_cd, "write idx%d reg%u = %02X", cd_drive.index, reg, value);
    write_banked(ctx, reg, value);
}

u32 cd_dma_read() {
    CdDriveState& d = cd_drive;
    if (log_enabled(log_cd) && (d.data_pos == 0 || d.data_pos == 12 || d.data_pos == 24 || d.data_pos == 44))
        log_line(log_cd, "DMA word at fifo pos %zu/%zu", size_t(d.data_pos), size_t(d.data_size));
    if (d.data_pos + 4 <= d.data_size) {
        u32 w;
        std::memcpy(&w, d.data_fifo + d.data_pos, 4);
        d.data_pos += 4;
        return w;
    }
    u32 w = 0;
    for (int i = 0; i < 4 && d.data_pos < d.data_size; i++) w |= u32(d.data_fifo[d.data_pos++]) << (8 * i);
    return w;
}

void cd_queue_response(CpuContext* ctx, u8 level, const u8* bytes, u32 size, u64 delay) {
    CdResponse r;
    r.level = level;
    r.size = u8(std::min(size, cd_response_max));
    std::memcpy(r.bytes, bytes, r.size);
    r.due = ctx->cycles + delay;
    if (!cd_drive.queue.empty() && cd_drive.queue.back().due > r.due) r.due = cd_drive.queue.back().due;
    cd_drive.queue.push_back(r);
    arm_for_front(ctx);
}

void cd_drop_last_response(CpuContext* ctx) {
    if (cd_drive.queue.empty()) return;
    cd_drive.queue.pop_back();
    arm_for_front(ctx);
}

void cd_deliver_response(CpuContext* ctx) {
    CdDriveState& d = cd_drive;
    if (d.queue.empty() || d.irq_flag != 0) return;
    const CdResponse& r = d.queue.front();
    if (r.due > ctx->cycles) {
        schedule_event(ctx, slot_cd_response, r.due - ctx->cycles);
        return;
    }
    // The bytes are appended behind any still unread.
    if (d.response_read) {
        std::memmove(d.response_fifo, d.response_fifo + d.response_read, d.response_size - d.response_read);
        d.response_size = u8(d.response_size - d.response_read);
        d.response_read = 0;
    }
    u32 room = cd_response_fifo_size - d.response_size;
    u32 n = std::min<u32>(r.size, room);
    std::memcpy(d.response_fifo + d.response_size, r.bytes, n);
    d.response_size = u8(d.response_size + n);
    d.irq_flag = r.level;
    d.queue.pop_front();
    d.busy = false;
    if (log_enabled(log_cd))
        log_line(log_cd, "INT%d [%zu bytes] stat=%02X", d.irq_flag, size_t(d.response_size - d.response_read),
                 d.status);
    if (d.irq_enable & d.irq_flag) raise_irq(ctx, irq_cdrom);
    arm_for_front(ctx);
}

void cd_response_event(CpuContext* ctx) { cd_deliver_response(ctx); }

std::string cd_status_line() {
    const CdDriveState& d = cd_drive;
    char text[200];
    std::snprintf(text, sizeof text,
                  "stat %02X mode %02X reading %d playing %d busy %d pos %u setloc %u%s int flag %02X enable %02X, "
                  "%zu responses pending, %zu bytes waiting",
                  d.status, d.mode, d.reading ? 1 : 0, d.playing ? 1 : 0, d.busy ? 1 : 0, d.position,
                  d.setloc_target, d.setloc_pending ? " (pending)" : "", d.irq_flag, d.irq_enable, d.queue.size(),
                  size_t(cd_data_unread()));
    return text;
}

void cd_status_publish() {
    std::string line = cd_status_line();
    std::lock_guard<std::mutex> lock(published_mutex);
    published_status.swap(line);
}

std::string cd_status_text() {
    std::lock_guard<std::mutex> lock(published_mutex);
    return published_status.empty() ? std::string("not yet published") : published_status;
}
