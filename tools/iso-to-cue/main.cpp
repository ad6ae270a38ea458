// Wraps an ISO 9660 image (2,048-byte sectors) into a raw CD image of Mode 2
// Form 1 sectors, as a console disc holds them, with its cue sheet:
//
//   iso-to-cue INPUT.iso OUTPUT.cue [--audio PCM | --audio-pregap PCM]... [--one-file]
//
// The data track's file is written beside the sheet with the sheet's name and
// the extension .bin. Each --audio adds a CD-DA track from a file of raw
// 44,100 Hz 16-bit little-endian stereo samples (padded with silence to whole
// sectors) in a file of its own, NAME_NN.bin for track NN; --audio-pregap puts
// two seconds of silence in front of it as the track's pregap (INDEX 00 at the
// file's start, INDEX 01 after it). --one-file writes every track into the one
// .bin file instead, with the INDEX times counted from that file's start.
//
// Every data sector gets the sync pattern, the header with its
// address (the disc's two-second lead-in counted), the subheader twice, the
// 2,048 user-data bytes, the error-detection code and the two Reed-Solomon
// parity blocks of the CD-ROM format.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using u8 = unsigned char;
using u32 = unsigned int;

constexpr size_t raw_size = 2352;
constexpr size_t data_size = 2048;
constexpr u8 submode_data = 0x08;
constexpr u8 submode_last = 0x89;  // end of record, data, end of file

// The error-detection code: a CRC-32 taken least significant bit first with the
// polynomial (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1).
struct EdcTable {
    std::array<u32, 256> t{};
    EdcTable() {
        for (u32 i = 0; i < 256; i++) {
            u32 v = i;
            for (int k = 0; k < 8; k++) v = (v >> 1) ^ ((v & 1) ? 0xD8018001u : 0);
            t[i] = v;
        }
    }
};

u32 edc(const u8* p, size_t n) {
    static const EdcTable table;
    u32 v = 0;
    for (size_t i = 0; i < n; i++) v = (v >> 8) ^ table.t[(v ^ p[i]) & 0xFF];
    return v;
}

// Multiplication by alpha in GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1,
// and its inverse table for 1 + alpha.
struct GfTables {
    std::array<u8, 256> times_alpha{};
    std::array<u8, 256> div_one_plus_alpha{};
    GfTables() {
        for (u32 i = 0; i < 256; i++) {
            u32 v = (i << 1) ^ ((i & 0x80) ? 0x11D : 0);
            times_alpha[i] = u8(v);
            div_one_plus_alpha[i ^ v] = u8(i);
        }
    }
};

// One parity block: `vectors` code words of `length` data bytes, each read as
// 16-bit words in two byte planes, starting `step_major` words apart and
// stepping `step_minor` words, modulo the block. Each gets two parity bytes so
// that the sum of its bytes and the sum weighted by alpha^(length+1-i) are 0.
void parity(u8* block, u32 vectors, u32 length, u32 step_major, u32 step_minor, u8* out) {
    static const GfTables gf;
    const u32 size = vectors * length;
    for (u32 v = 0; v < vectors; v++) {
        u32 index = (v >> 1) * step_major + (v & 1);
        u8 a = 0, b = 0;
        for (u32 i = 0; i < length; i++) {
            u8 x = block[index];
            index += step_minor;
            if (index >= size) index -= size;
            a = gf.times_alpha[a ^ x];
            b ^= x;
        }
        a = gf.div_one_plus_alpha[gf.times_alpha[a] ^ b];
        out[v] = a;
        out[v + vectors] = a ^ b;
    }
}

u8 bcd(u32 v) { return u8((v / 10) << 4 | (v % 10)); }

void make_sector(u8* s, const u8* data, u32 lba, u8 submode) {
    std::memset(s, 0, raw_size);
    std::memset(s + 1, 0xFF, 10);
    u32 address = lba + 150;
    s[12] = bcd(address / 4500);
    s[13] = bcd(address / 75 % 60);
    s[14] = bcd(address % 75);
    s[15] = 2;
    s[18] = s[22] = submode;
    std::memcpy(s + 24, data, data_size);
    u32 e = edc(s + 16, 2056);
    for (int i = 0; i < 4; i++) s[2072 + i] = u8(e >> (8 * i));
    // Mode 2 parity is computed as if the header were zero.
    u8 header[4];
    std::memcpy(header, s + 12, 4);
    std::memset(s + 12, 0, 4);
    parity(s + 12, 86, 24, 2, 86, s + 2076);
    parity(s + 12, 52, 43, 86, 88, s + 2248);
    std::memcpy(s + 12, header, 4);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "iso-to-cue: %s\n", message.c_str());
    return 1;
}

struct AudioTrack {
    std::string path;
    bool pregap;
};

constexpr u32 pregap_sectors = 150;

std::string msf(u32 sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60, sectors % 75);
    return text;
}

// The track's sectors: the pregap's silence, then the samples padded to whole sectors.
bool audio_sectors(const AudioTrack& t, std::vector<u8>& out) {
    std::ifstream in(t.path, std::ios::binary);
    if (!in) return false;
    std::vector<u8> pcm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.assign(t.pregap ? pregap_sectors * raw_size : 0, 0);
    out.insert(out.end(), pcm.begin(), pcm.end());
    out.resize((out.size() + raw_size - 1) / raw_size * raw_size, 0);
    return true;
}

bool write_file(const std::filesystem::path& p, const std::vector<u8>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

int usage() {
    std::fprintf(stderr, "usage: iso-to-cue INPUT.iso OUTPUT.cue [--audio PCM | --audio-pregap PCM]... [--one-file]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::vector<AudioTrack> audio;
    bool one_file = false;
    for (int i = 3; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--one-file") {
            one_file = true;
        } else if ((a == "--audio" || a == "--audio-pregap") && i + 1 < argc) {
            audio.push_back({argv[++i], a == "--audio-pregap"});
        } else {
            return usage();
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    std::vector<u8> iso((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (iso.empty() || iso.size() % data_size != 0)
        return fail(std::string(argv[1]) + " is not a whole number of 2,048-byte sectors");

    std::filesystem::path cue = argv[2];
    std::filesystem::path bin = cue;
    bin.replace_extension(".bin");
    u32 sectors = u32(iso.size() / data_size);
    std::vector<u8> image(size_t(sectors) * raw_size);
    for (u32 lba = 0; lba < sectors; lba++)
        make_sector(image.data() + size_t(lba) * raw_size, iso.data() + size_t(lba) * data_size, lba,
                    lba + 1 == sectors ? submode_last : submode_data);

    std::string sheet_text = "FILE \"" + bin.filename().string() + "\" BINARY\n" +
                             "  TRACK 01 MODE2/2352\n" + "    INDEX 01 00:00:00\n";
    for (size_t k = 0; k < audio.size(); k++) {
        std::vector<u8> track;
        if (!audio_sectors(audio[k], track)) return fail("cannot read " + audio[k].path);
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", k + 2);
        u32 start = 0;  // the track's first sector in its file
        if (one_file) {
            start = u32(image.size() / raw_size);
            image.insert(image.end(), track.begin(), track.end());
        } else {
            std::filesystem::path file = cue;
            file.replace_filename(cue.stem().string() + "_" + number + ".bin");
            if (!write_file(file, track)) return fail("cannot write " + file.string());
            sheet_text += "FILE \"" + file.filename().string() + "\" BINARY\n";
        }
        sheet_text += std::string("  TRACK ") + number + " AUDIO\n";
        if (audio[k].pregap) sheet_text += "    INDEX 00 " + msf(start) + "\n";
        sheet_text += "    INDEX 01 " + msf(start + (audio[k].pregap ? pregap_sectors : 0)) + "\n";
    }
    if (!write_file(bin, image)) return fail("cannot write " + bin.string());

    std::ofstream sheet(cue, std::ios::trunc);
    sheet << sheet_text;
    sheet.close();
    if (!sheet) return fail("cannot write " + cue.string());
    return 0;
}
