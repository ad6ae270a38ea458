// The 'CDDR' save-state section, then the drive's registers used on from what
// it took.
//
// Input: the section.
#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

void live(CpuContext* ctx) {
    cd_drive = CdDriveState{};
    cd_drive.status = 0x82;
    cd_drive.position = 777;
    cd_drive.params[0] = 1;
    cd_drive.param_count = 1;
    cd_drive.beside = VoiceStream{300, 400, 5, {}};
    cd_drive.xa_stop_sector = 900;
    cd_queue_response(ctx, 3, {0x02, 0x00}, 25000);
}

// The voice streams and what else a load must leave alone when it refuses.
std::vector<u8> beside() {
    const CdDriveState& d = cd_drive;
    FuzzWriter w;
    for (const VoiceStream* v : {&d.drive_clip, &d.handed_over, &d.beside}) {
        w.u32le(v->next_sector);
        w.u32le(v->end_sector);
        w.u32le(v->channel);
    }
    w.u32le(d.xa_stop_sector);
    return w.bytes;
}

void exercise(CpuContext* ctx) {
    for (u32 index = 0; index < 4; index++) {
        cd_write(ctx, 0, index);
        for (u32 reg = 0; reg < 4; reg++) cd_data_read(ctx, reg);
    }
    for (int i = 0; i < 8; i++) cd_dma_read();
    cd_write(ctx, 0, 1);
    cd_write(ctx, 3, 0x1F);  // acknowledge
    cd_response_event(ctx);
}

const SectionHarness harness{&cd_component, 0, live, exercise, beside};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = test_machine_reset();
    std::vector<FuzzSeed> seeds;
    cd_drive = CdDriveState{};
    seeds.push_back({"reset", section_seed(harness)});
    cd_drive.mode = 0xC8;
    cd_drive.filter_file = 1;
    cd_drive.filter_channel = 3;
    cd_drive.reading = true;
    cd_drive.params[0] = 0x12;
    cd_drive.params[1] = 0x34;
    cd_drive.param_count = 2;
    cd_queue_response(ctx, 1, {0x22}, 100);
    cd_queue_response(ctx, 2, {0x22, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 5000);
    for (u32 i = 0; i < 2048; i++) cd_drive.data_fifo[i] = u8(i * 5);
    cd_drive.data_size = 2048;
    cd_drive.data_pos = 100;
    cd_drive.adpcm.s1[0] = -32768;
    cd_drive.adpcm.s2[1] = 32767;
    seeds.push_back({"reading", section_seed(harness)});
    section_seed_cuts(seeds, "reading", seeds.back().bytes, {3, 10, 30, 60, 2500, 4440});
    return seeds;
}
