// Host hook in the game routine that offsets projected vertices
// (vertices_project_offset): gives the packed position it computes in t1 the
// precise position of the vertex plus the pending offset's.
#pragma once
#include "runtime/cpu_context.h"

void shadow_offset_hook(CpuContext* ctx);
