#include "render/aspect.h"

float aspect_mode_ratio(s32 aspect) {
    constexpr float ratios[6] = {1.3333334f, 1.7777778f, 1.6f, 0.0f, 2.3333333f, 3.5555556f};
    return aspect >= 0 && aspect < 6 ? ratios[aspect] : 0.0f;
}
