// Stand-in until the text through the game's routines lands: a notice is only
// counted.
#include "services/notice.h"
#include "services/per_frame_standins.h"

void notice_show(CpuContext*, const std::string& text) {
    per_frame_standins.notices++;
    per_frame_standins.last_notice = text;
}
