// The cache of texture replacement's answers per drawn primitive, as the VRAM
// search sees it: a search that changed what is found empties it.
#pragma once

void texrepl_clear_query_cache();
