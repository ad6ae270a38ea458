// The stand-in query cache, for tests to inspect.
#pragma once
#include "replacements/query_cache.h"

// How often the cache was emptied.
extern int query_cache_standin_clears;
