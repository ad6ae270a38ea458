// The CD-ROM drive's hot paths: a data sector through the whole drive (the
// sector event reading the image, INT1 shown and acknowledged, the data FIFO
// filled and emptied by DMA words), and XA-ADPCM sectors decoded per second,
// beside FFmpeg's adpcm_xa on the same sectors in the same process.
#include <benchmark/benchmark.h>

#include <cstring>

#if CORVANIX_BENCH_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
}
#endif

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

// 32 XA sectors of a varied signal, mono or stereo at 37,800 Hz.
std::vector<u8> xa_sectors(u8 coding) {
    const bool stereo = coding & xa_stereo;
    std::vector<s16> signal = varied_signal(size_t(4032) * 32 / (stereo ? 2 : 1), stereo ? 2 : 1, 3);
    XaEncoder enc;
    std::vector<u8> sectors;
    for (u32 k = 0; k < 32; k++) {
        std::vector<u8> s = enc.sector(k, 1, 1, coding, signal.data() + size_t(4032) * k);
        sectors.insert(sectors.end(), s.begin(), s.end());
    }
    return sectors;
}

void BM_XaDecodeSector(benchmark::State& state) {
    test_machine_reset();
    const std::vector<u8> sectors = xa_sectors(u8(state.range(0)));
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
BENCHMARK(BM_XaDecodeSector)->ArgName("stereo")->Arg(0)->Arg(xa_stereo);

#if CORVANIX_BENCH_FFMPEG
// The same sectors through FFmpeg's adpcm_xa decoder, handed the 18 sound
// groups of each sector as its demuxer hands them: the yardstick for the
// drive's decoder.
void BM_XaDecodeSectorFfmpeg(benchmark::State& state) {
    const u8 coding = u8(state.range(0));
    const std::vector<u8> sectors = xa_sectors(coding);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_XA);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) {
        state.SkipWithError("no adpcm_xa decoder");
        return;
    }
    av_channel_layout_default(&c->ch_layout, (coding & xa_stereo) ? 2 : 1);
    c->sample_rate = 37800;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(c, codec, nullptr) < 0 || av_new_packet(packet, 18 * 128) < 0) {
        state.SkipWithError("adpcm_xa did not open");
    } else {
        u32 k = 0;
        u64 samples = 0;
        for (auto _ : state) {
            std::memcpy(packet->data, &sectors[size_t(k) * raw_sector_size + 24], 18 * 128);
            avcodec_send_packet(c, packet);
            while (avcodec_receive_frame(c, frame) == 0) samples += u64(frame->nb_samples);
            k = (k + 1) & 31;
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["frames/sector"] = double(samples) / double(state.iterations());
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
}
BENCHMARK(BM_XaDecodeSectorFfmpeg)->ArgName("stereo")->Arg(0)->Arg(xa_stereo);
#endif

}  // namespace
