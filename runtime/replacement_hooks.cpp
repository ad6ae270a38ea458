#include "runtime/replacement_hooks.h"

ReplacementHooks replacement_hooks_inert() { return ReplacementHooks{}; }

ReplacementHooks replacement_hooks;
bool texdump_enabled = false;
