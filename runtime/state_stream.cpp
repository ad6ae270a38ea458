#include "runtime/state_stream.h"

#include <algorithm>

StateStream state_writer() {
    StateStream s;
    s.reading = 0;
    return s;
}

StateStream state_reader(std::vector<u8> bytes) {
    StateStream s;
    s.reading = 1;
    s.buffer = std::move(bytes);
    return s;
}

void state_bytes(StateStream& s, void* data, size_t size) {
    if (size == 0) return;  // an empty field may have no storage at all
    if (!s.reading) {
        const u8* p = static_cast<const u8*>(data);
        s.buffer.insert(s.buffer.end(), p, p + size);
        return;
    }
    if (state_remaining(s) < size) {
        std::memset(data, 0, size);
        s.ok = 0;
        return;
    }
    std::memcpy(data, s.buffer.data() + s.pos, size);
    s.pos += size;
}

void state_tag(StateStream& s, u32 tag) {
    u32 v = tag;
    state_value(s, v);
    if (s.reading && v != tag) s.ok = 0;
}

bool state_count(StateStream& s, u32& count, u64 most, u64 item_bytes) {
    state_value(s, count);
    if (!s.reading) return true;
    const u64 fit = std::min(most, item_bytes ? state_remaining(s) / item_bytes : most);
    if (count <= fit) return true;
    s.ok = 0;
    count = u32(std::min<u64>(count, fit));
    return false;
}

void byte_vector_serialize(StateStream& s, std::string& bytes, u32 most) {
    u32 length = u32(bytes.size());
    if (!state_count(s, length, most, 1)) {
        bytes.clear();
        return;
    }
    if (s.reading) bytes.assign(length, '\0');
    state_bytes(s, bytes.data(), length);
}
