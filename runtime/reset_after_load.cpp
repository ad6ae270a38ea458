#include "runtime/reset_after_load.h"

#include <vector>

namespace {

std::vector<ResetAfterLoadItem> items;

}  // namespace

void reset_after_load() {
    for (ResetAfterLoadItem item : items) item();
}

void reset_after_load_add(ResetAfterLoadItem item) { items.push_back(item); }

void reset_after_load_clear() { items.clear(); }
