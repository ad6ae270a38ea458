// Waiting for the drive's last command.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097d90, cd_sync_wait_public)
