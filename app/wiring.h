// Puts the layers together: the front end's operations in the host interface
// the machine calls, and the services' and replacements' functions in the hook
// tables. Start-up runs it once; the tests' machine runs it at every reset.
#pragma once

void app_wire();
