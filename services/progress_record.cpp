#include "services/progress_record.h"

#include <algorithm>
#include <cstring>

#include "runtime/game_memory.h"

u32 progress_word(const ProgressRecord& record, u32 offset) {
    u32 v;
    std::memcpy(&v, record.data() + offset, 4);
    return v;
}

void progress_put_word(ProgressRecord& record, u32 offset, u32 value) {
    std::memcpy(record.data() + offset, &value, 4);
}

u32 progress_checksum(const ProgressRecord& record) {
    u32 sum = 0;
    for (u32 at = 4; at < progress_record_size; at += 4) sum ^= progress_word(record, at);
    return sum | 1;
}

void progress_seal(ProgressRecord& record) { progress_put_word(record, 0, progress_checksum(record)); }

bool progress_record_valid(const ProgressRecord& record) {
    return progress_word(record, 0) == progress_checksum(record) && record[progress_level_at] != 0;
}

std::string progress_text(const ProgressRecord& record, u32 offset, u32 size) {
    const u8* begin = record.data() + offset;
    return std::string(begin, std::find(begin, begin + size, u8(0)));
}

void progress_put_text(ProgressRecord& record, u32 offset, u32 size, const std::string& text) {
    std::memset(record.data() + offset, 0, size);
    std::memcpy(record.data() + offset, text.data(), std::min<size_t>(text.size(), size));
}

ProgressRecord progress_read(CpuContext* ctx) {
    ProgressRecord record;
    for (u32 at = 0; at < progress_record_size; at += 4)
        progress_put_word(record, at, game_read32(ctx, progress_record_address + at));
    return record;
}

void progress_write(CpuContext* ctx, const ProgressRecord& record) {
    for (u32 at = 0; at < progress_record_size; at += 4)
        game_write32(ctx, progress_record_address + at, progress_word(record, at));
}

ProgressNames progress_names(CpuContext* ctx) {
    const ProgressRecord record = progress_read(ctx);
    return {progress_text(record, progress_level_at, progress_level_size),
            progress_text(record, progress_checkpoint_at, progress_checkpoint_size)};
}
