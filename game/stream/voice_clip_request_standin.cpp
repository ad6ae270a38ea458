// Stand-in until the voice clips land: a request plays nothing.
#include "game/stream/xa_stream.h"

void voice_clip_request(CpuContext*) {}
