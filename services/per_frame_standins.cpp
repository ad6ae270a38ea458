#include "services/per_frame_standins.h"

PerFrameStandins per_frame_standins;
