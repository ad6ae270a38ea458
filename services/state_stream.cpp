#include "services/state_stream.h"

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
