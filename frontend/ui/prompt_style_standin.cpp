// Stand-in until device detection for prompts lands: the prompts setting, with
// Auto taken as Xbox.
#include "frontend/ui/prompt_style.h"
#include "runtime/settings.h"

int prompt_style() { return settings.prompts == 0 ? 2 : settings.prompts; }
