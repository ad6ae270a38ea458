// Stand-in until texture replacement's query cache lands: it only counts how
// often it was emptied.
#include "replacements/query_cache_standin.h"

int query_cache_standin_clears = 0;

void texrepl_clear_query_cache() { query_cache_standin_clears++; }
