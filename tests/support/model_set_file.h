// Model-set files for tests: world objects, models with their primitives,
// tagged sections, the resource list, 16- and 256-colour palettes and 4- and
// 8-bit images, laid out as the disc carries them; and where each part went.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

namespace model_file {

struct Primitive {
    u16 flags = 0;     // bit 0: textured
    u16 size = 24;     // bytes, at least 24 for a textured one
    u32 resource = 0;  // index in the resource list (textured only)
};

struct Model {
    u32 id = 0;
    u32 flags = 0;
    u32 first = 0, second = 0;  // 8-byte records in its two tables
    std::vector<Primitive> primitives;
};

struct WorldObject {
    u16 flags = 0;
    s32 x = 0, y = 0, z = 0;
    u16 model = 0;
};

struct Section {
    u32 tag;
    std::vector<u8> data;  // a multiple of 4 bytes
};

struct Palette {
    u32 id;
    u16 first_colour = 0x0421;  // colour k is first_colour + k
};

struct Image {
    u32 flags = 0;
    u32 colours = 16;
    u32 palette = 0;
    u32 resource = 0;
    u16 width = 16, height = 16;
    u8 pixel_seed = 1;  // byte k of the pixels is pixel_seed + k
};

struct File {
    std::vector<WorldObject> objects;
    std::vector<Model> models;
    std::vector<Section> sections;
    std::vector<u32> resources;  // ids
    std::vector<Palette> palettes16, palettes256;
    std::vector<Image> images;
};

// Offsets in the file of its parts.
struct Layout {
    u32 model_offsets = 0;  // the count word
    std::vector<u32> models;
    u32 section_list = 0;
    std::vector<u32> section_data;
    u32 tail = 0;
    u32 resource_list = 0;  // the count word
    u32 kept = 0;
    std::vector<u32> images;
    u32 size = 0;
};

std::vector<u8> bytes(const File& f, Layout* layout = nullptr);

// A sprite-frame section's data: lists of frames, each frame naming an image
// by its index in the resource list (the file's model count added).
struct FrameList {
    std::string name;  // up to 8 characters
    std::vector<u32> images;
};
std::vector<u8> sprite_frames(const std::vector<FrameList>& lists);

// Pixel bytes of an image.
u32 pixel_bytes(const Image& i);

}  // namespace model_file
