// The SPU register writes a routine makes, in order, recorded on their way to
// the real SPU.
#pragma once
#include <vector>

#include "devices/spu.h"
#include "runtime/device_ports.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace spu_test {

struct SpuWrite {
    u32 offset;
    u16 value;
    bool operator==(const SpuWrite&) const = default;
};

inline std::vector<SpuWrite> spu_writes;

// From here on every SPU register write is recorded (until the next machine reset).
inline void spu_writes_record() {
    spu_writes.clear();
    device_ports.spu_write = [](CpuContext* c, u32 addr, u32 value) {
        spu_writes.push_back({addr - spu_io, u16(value)});
        spu_write(c, addr, value);
    };
}

// The offsets written, in order.
inline std::vector<u32> spu_write_offsets() {
    std::vector<u32> offsets;
    for (const SpuWrite& w : spu_writes) offsets.push_back(w.offset);
    return offsets;
}

}  // namespace spu_test

inline std::ostream& operator<<(std::ostream& os, const spu_test::SpuWrite& w) {
    return os << std::hex << "{" << w.offset << " = " << w.value << "}" << std::dec;
}
