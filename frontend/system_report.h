// The report log's header: the program, the time, the system, memory and
// processors, and the settings file echoed line by line.
#pragma once

void log_report_header();
void log_settings_echo();
