// Stand-in until the voice-stream service lands: no voice clip is ever
// started here, so there is nothing to follow and the service does nothing.
#include "game/engine/voice_stream.h"

void voice_stream_service(CpuContext*) {}
