// Stand-in until rewind lands: it never steps back unless a test says so.
#include "services/rewind.h"
#include "services/rewind_standin.h"

bool rewind_standin_active = false;

bool rewind_active() { return rewind_standin_active; }
