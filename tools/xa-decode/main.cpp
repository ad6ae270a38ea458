// xa-decode: decodes the XA-ADPCM sectors of one channel from a file of raw
// 2,352-byte sectors as the CD-ROM drive does, and writes the frames the drive
// hands the SPU: interleaved signed 16-bit little-endian stereo at the
// source rate (mono as equal left and right), before any resampling.
//
//   xa-decode SECTORS_FILE --channel N OUT_RAW
//
// The sectors are taken in file order; those marked as XA audio (Form 2 with
// the audio bit) whose subheader channel is N are decoded with one ADPCM
// history, at the drive's start volumes and unmuted. Sectors of 8-bit samples
// give nothing, as in the drive.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"

namespace {

std::vector<s16> frames_out;

void record(const s16* frames, s32 count, u32) { frames_out.insert(frames_out.end(), frames, frames + 2 * count); }

int usage() {
    std::fprintf(stderr, "usage: xa-decode SECTORS_FILE --channel N OUT_RAW\n");
    return 1;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "xa-decode: %s\n", message.c_str());
    return 1;
}

bool parse_channel(const char* text, u32& channel) {
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (errno || end == text || *end != '\0' || text[0] == '-' || v > 255) return false;
    channel = u32(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[2], "--channel") != 0) return usage();
    u32 channel = 0;
    if (!parse_channel(argv[3], channel)) return fail(std::string("channel must be a number from 0 to 255: ") + argv[3]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    std::vector<u8> sectors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (sectors.size() % raw_sector_size != 0)
        return fail(std::string(argv[1]) + " is not a whole number of 2,352-byte sectors");

    cd_drive = CdDriveState{};  // start volumes, unmuted, zero history
    cd_audio_sink[cd_target_cd_input] = record;
    for (size_t at = 0; at < sectors.size(); at += raw_sector_size) {
        const u8* raw = sectors.data() + at;
        if ((raw[18] & 0x24) == 0x24 && raw[17] == channel) xa_decode_sector(raw, cd_target_cd_input);
    }

    std::vector<char> bytes(frames_out.size() * 2);
    for (size_t i = 0; i < frames_out.size(); i++) {
        bytes[2 * i] = char(u16(frames_out[i]) & 0xFF);
        bytes[2 * i + 1] = char(u16(frames_out[i]) >> 8);
    }
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[4]);
    return 0;
}
