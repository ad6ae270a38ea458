// The Vulkan 1.3 back end of the hardware renderer: the scaled VRAM in images
// of the Vulkan context, batches drawn with the draw pipelines into the draw
// image, uploads blitted from one staging image. It records into the
// context's command buffer and submits only where it must see the result.
#pragma once
#include "render/hw_types.h"

bool vk_backend_init(s32 scale);
void vk_backend_shutdown();
void vk_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void vk_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram);
void vk_backend_upload_all(const u16* vram);
void vk_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
void vk_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram);
// Returns the registry id of the image that holds the picture.
u32 vk_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h);
// Starts a new depth frame: the depth image is cleared before the next batch that tests depth.
void vk_backend_clear_depth();
bool vk_backend_has_depth();
bool vk_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba);
void vk_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba);
// Whether the depth image was cleared since the last start of a depth frame.
bool vk_backend_depth_cleared();

// Releases the back end's Vulkan objects before the context goes.
void vk_backend_destroy();

// The installed callbacks: draw the batch; draw it and resolve the drawn rectangle.
void vk_flush();
void vk_flush_resolve();
// Draws vertices with the key into the open rendering, whose image covers
// the VRAM rectangle (tx, ty, tw, th); 0 for tw or th means the whole VRAM.
void vk_draw_batch(const HwVertex* vertices, u32 count, const HwBatchKey& key, u8 filter, s32 tx, s32 ty, s32 tw,
                   s32 th);
