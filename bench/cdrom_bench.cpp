// The CD-ROM drive's hot paths: a data sector through the whole drive (the
// sector event reading the image, INT1 shown and acknowledged, the data FIFO
// filled and emptied by DMA words), and XA-ADPCM sectors decoded per second.
// The XA sectors are also written to a file named in the label, so that
// FFmpeg's adpcm_xa can be timed on the same data:
//   ffmpeg -benchmark -f psxstr -stream_loop 200 -i FILE -f null -
#include <benchmark/benchmark.h>

#include "devices/spu.h"
#include "tests/devices/cdrom_fixture.h"

namespace {

constexpr u32 bench_sectors = 600;

void BM_CdDataSectorThroughTheDrive(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    RawImage img("cd_bench_data");
    for (u32 lba = 0; lba < bench_sectors; lba++) img.put(lba, data_sector(lba, u8(lba)));
    img.open();
    cd_drive.reading = true;
    cd_drive.position = 17;
    u64 sum = 0;
    for (auto _ : state) {
        if (cd_drive.position >= bench_sectors) cd_drive.position = 17;
        cd_sector_event(ctx);
        ctx->cycles += 1;
        cd_response_event(ctx);  // INT1 shown
        cd_write(ctx, 0, 1);
        cd_write(ctx, 3, 0x07);  // acknowledged
        cd_write(ctx, 0, 0);
        cd_write(ctx, 3, 0x80);  // data requested
        for (int w = 0; w < 512; w++) sum += cd_dma_read();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CdDataSectorThroughTheDrive);

void ignore_audio(const s16*, s32, u32) {}

void BM_XaDecodeSector(benchmark::State& state) {
    test_machine_reset();
    const u8 coding = u8(state.range(0));
    const bool stereo = coding & xa_stereo;
    std::vector<s16> signal = varied_signal(size_t(4032) * 32 / (stereo ? 2 : 1), stereo ? 2 : 1, 3);
    XaEncoder enc;
    std::vector<u8> sectors;
    for (u32 k = 0; k < 32; k++) {
        std::vector<u8> s = enc.sector(k, 1, 1, coding, signal.data() + size_t(4032) * k);
        sectors.insert(sectors.end(), s.begin(), s.end());
    }
    const std::string file = test_temp_dir(stereo ? "xa_bench_stereo" : "xa_bench_mono") + "/sectors.raw";
    write_file(file, sectors);
    state.SetLabel(file);
    cd_audio_sink[cd_target_cd_input] = ignore_audio;
    u32 k = 0;
    for (auto _ : state) {
        xa_decode_sector(&sectors[size_t(k) * raw_sector_size], cd_target_cd_input);
        k = (k + 1) & 31;
    }
    benchmark::DoNotOptimize(cd_drive.adpcm);
    state.SetItemsProcessed(state.iterations());
    cd_audio_sink[cd_target_cd_input] = spu_cd_input_push;
}
BENCHMARK(BM_XaDecodeSector)->Arg(0)->Arg(xa_stereo);

}  // namespace
