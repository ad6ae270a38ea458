// Start-up and state of the game's CD-ROM library: the drive's initialisation,
// the interrupt handler's installation, CD audio, the default callbacks that
// deliver BIOS events, and the setters and getters of the library's words.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097b4c, cd_library_start)
MIPS_FN(0x80097bd0, cd_sync_event_deliver)
MIPS_FN(0x80097bf8, cd_ready_event_deliver)
MIPS_FN(0x80097c20, cd_read_end_event_deliver)
MIPS_FN(0x80097c4c, cd_last_status_get)
MIPS_FN(0x80097c5c, cd_last_mode_get)
MIPS_FN(0x80097c6c, cd_last_command_get)
MIPS_FN(0x80097c7c, cd_last_pos_get)
MIPS_FN(0x80097c88, cd_drive_start)
MIPS_FN(0x80097cf4, cd_interface_reset_public)
MIPS_FN(0x80097d14, cd_debug_level_set)
MIPS_FN(0x80097d28, cd_command_name_get)
MIPS_FN(0x80097d5c, cd_status_name_get)
MIPS_FN(0x80097dd0, cd_sync_callback_set)
MIPS_FN(0x80097de4, cd_ready_callback_set)
MIPS_FN(0x800981b4, cd_audio_mix_write_public)
MIPS_FN(0x800993e8, cd_audio_init)
MIPS_FN(0x800994d8, cd_handler_install)
MIPS_FN(0x80099524, cd_drive_init)
MIPS_FN(0x8009ac34, cd_read_callback_set)
MIPS_FN(0x8009ac48, cd_read_flags_set)
