// How often the stand-in rewind hint was queued, for tests to read.
#pragma once

extern int rewind_hints_queued;
