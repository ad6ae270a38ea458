#include "runtime/disc_access.h"

namespace {
bool nothing_found(const char*, u32*, u32*) { return false; }
bool nothing_read(u32, u8*) { return false; }
}  // namespace

DiscAccess disc_access = {nothing_found, nothing_read};
