#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"

using namespace kit;
using namespace models;

// The whole model-set system empty: no request pending, every record free,
// every bucket empty, no sprite-frame list, both world slots empty.
void model_sets_init(CpuContext* ctx) {
    for (u32 i = ring_entries; i-- > 0;) {
        sb(ctx, ring + entry_size * i + entry_pending, 0);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, read_index, 0);
    sw(ctx, write_index, 0);
    charge(ctx, 3);
    for (u32 i = 0; i < table_records; i++) {
        const u32 rec = record_of(i);
        sb(ctx, rec + rec_name, 0);
        sb(ctx, rec + rec_keep, 0);
        sb(ctx, rec + rec_unpacked, 0);
        sw(ctx, rec + rec_models, 0);
        sw(ctx, rec + rec_file, 0);
        sw(ctx, rec + rec_animations, 0);
        sw(ctx, rec + rec_section_7, 0);
        sw(ctx, rec + rec_world_slot_section, 0);
        sw(ctx, rec + rec_attached, 0);
        sw(ctx, rec + rec_kept_resources, 0);
        charge(ctx, 13);
        loop_edge(ctx);
    }
    for (u32 i = bucket_count; i-- > 0;) {
        sw(ctx, buckets + 4 * i, 0);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, sprite_lists, 0);
    sw(ctx, world_slot0, 0xffffffffu);
    sw(ctx, world_slot1, 0xffffffffu);
    sw(ctx, world_words, 0);
    sw(ctx, world_words + 4, 0);
    sw(ctx, world_list, 0);
    sw(ctx, replacement_slot, 0);
    charge(ctx, 10);
}
