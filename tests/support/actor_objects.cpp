#include "tests/support/actor_objects.h"

#include <utility>

#include "runtime/memory.h"
#include "runtime/test_seam.h"

namespace actors {

namespace ao = actor_object;

void PrintTo(const EntryCall& c, std::ostream* os) {
    *os << std::hex << "{record 0x" << c.record << " entry " << std::dec << c.entry << std::hex << " a0 0x" << c.a0
        << " a1 0x" << c.a1 << "}" << std::dec;
}

std::vector<EntryCall> EntryLog::of(u32 entry) const {
    std::vector<EntryCall> out;
    for (const EntryCall& c : calls)
        if (c.entry == entry) out.push_back(c);
    return out;
}

namespace {

void entry_double(u32 record, u32 k, EntryLog& log, std::function<void(CpuContext*)> also) {
    seam_replace(entry_routine(record, k), [record, k, &log, also](CpuContext* c) {
        log.calls.push_back({record, k, c->r[4], c->r[5]});
        if (also) also(c);
    });
}

}  // namespace

u32 class_record_put(u32 record, EntryLog& log, s16 adjustment) {
    for (u32 k = 0; k < entry_count; k++) {
        ram_write32(record + 8 * k, u16(adjustment));
        ram_write32(record + 8 * k + 4, entry_routine(record, k));
        entry_double(record, k, log, nullptr);
    }
    return record;
}

void class_entry_also(u32 record, u32 k, EntryLog& log, std::function<void(CpuContext*)> also) {
    entry_double(record, k, log, std::move(also));
}

void class_record_all(u32 record, u32 routine) {
    for (u32 k = 0; k < entry_count; k++) {
        ram_write32(record + 8 * k, 0);
        ram_write32(record + 8 * k + 4, routine);
    }
}

u32 actor_put(u32 at, u32 record, Place position, u32 size) {
    for (u32 i = 0; i < size; i += 4) ram_write32(at + i, 0);
    ram_write32(at + ao::class_record, record);
    ram_write32(at + ao::position + 0, u32(position.x) << 12);
    ram_write32(at + ao::position + 4, u32(position.y) << 12);
    ram_write32(at + ao::position + 8, u32(position.z) << 12);
    return at;
}

void list_put(u32 head, const std::vector<u32>& objects) {
    ram_write32(head, objects.empty() ? 0 : objects.front());
    for (size_t i = 0; i < objects.size(); i++) {
        ram_write32(objects[i] + ao::previous, i == 0 ? 0 : objects[i - 1]);
        ram_write32(objects[i] + ao::next, i + 1 < objects.size() ? objects[i + 1] : 0);
    }
}

void list_put(u32 head, std::initializer_list<u32> objects) { list_put(head, std::vector<u32>(objects)); }

std::vector<u32> list_of(u32 head) {
    std::vector<u32> out;
    u32 previous = 0;
    for (u32 o = ram_read32(head); o != 0 && out.size() < 4096; o = ram_read32(o + ao::next)) {
        if (ram_read32(o + ao::previous) != previous) {
            out.push_back(0xdead0000);
            break;
        }
        out.push_back(o);
        previous = o;
    }
    return out;
}

}  // namespace actors
