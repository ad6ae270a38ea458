// The stand-in rewind's switch, for tests to set.
#pragma once

extern bool rewind_standin_active;
