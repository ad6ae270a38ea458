#include "runtime/service_hooks.h"

ServiceHooks service_hooks_inert() { return ServiceHooks{}; }

ServiceHooks service_hooks;
std::vector<MenuTextRecord>* menu_text_records = nullptr;
u64 menu_drawn_frame = 0;
