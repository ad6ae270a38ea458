#include "runtime/code_sites.h"

void code_sites_reset(const CodeSites& sites) {
    for (u32 i = 0; i < sites.site_count; i++)
        if (sites.sites[i].current) *sites.sites[i].current = sites.sites[i].address;
    for (u32 i = 0; i < sites.frame_count; i++)
        if (sites.frames[i].current) *sites.frames[i].current = sites.frames[i].declared;
}
