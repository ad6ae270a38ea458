// Stand-ins until the model-set table lands: no model set is held.
#include "game/models/model_sets.h"

void model_sets_init(CpuContext*) {}
void model_sets_reset(CpuContext*) {}
void world_sets_release(CpuContext*) {}
// Declares nothing; answers the first record's index, so the caller's marks land
// inside the table.
void model_set_declare(CpuContext* ctx) { kit::set(ctx, kit::v0, 0); }
void model_set_load(CpuContext*) {}
