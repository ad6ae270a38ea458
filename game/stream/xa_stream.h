// CD-XA streams: the voice file and its clips.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002fbb4, xa_file_locate)
MIPS_FN(0x8002fc64, voice_clip_request)
