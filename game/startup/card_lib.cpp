#include "game/startup/card_lib.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/card_kpatch.h"
#include "game/startup/pad_lib.h"

using namespace kit;

FRAME_CHOSEN(card_clear_new_flag, 24, ra, 20, s0, 16);

// a0 = port (0x00 or 0x10): allows a new card there and writes sector 63 from
// address 0, which clears the card's "new" state. Returns B0h 4Eh's result;
// the write's outcome arrives later as a card event.
void card_clear_new_flag(CpuContext* ctx) {
    prologue(ctx, card_clear_new_flag_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    bios_call(ctx, 0xB0, 0x50, CHOSEN(0x8009fa28));
    move(ctx, a0, s0);
    set(ctx, a1, 63);
    set(ctx, a2, 0);
    charge(ctx, 3);
    bios_call(ctx, 0xB0, 0x4E, CHOSEN(0x8009fa40));
    epilogue(ctx, card_clear_new_flag_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(card_lib_init, 24, ra, 20, s0, 16);

// a0 = pad-enable value for B0h 4Ah, forced to 0 unless the controller
// library's driver is set up. Sets up the card driver and patches the kernel
// with interrupts off.
void card_lib_init(CpuContext* ctx) {
    prologue(ctx, card_lib_init_frame);
    move(ctx, s0, a0);
    set(ctx, a0, 0);
    charge(ctx, 6);
    CALL(bios_pad_autoack_set, CHOSEN(0x8009fa80));
    charge(ctx, 2);
    CALL(critical_enter, CHOSEN(0x8009fa88));
    charge(ctx, 4);
    if (lw(ctx, pad_lib_active_word) == 0) {
        set(ctx, s0, 0);
        charge(ctx, 1);
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    bios_call(ctx, 0xB0, 0x4A, CHOSEN(0x8009faa4));
    charge(ctx, 2);
    CALL(card_kcode_copy, CHOSEN(0x8009faac));
    charge(ctx, 2);
    CALL(card_kpatch_exception, CHOSEN(0x8009fab4));
    charge(ctx, 2);
    CALL(card_kpatch_driver, CHOSEN(0x8009fabc));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x8009fac4));
    epilogue(ctx, card_lib_init_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(card_lib_start, 24, ra, 16);

// Starts the card driver with interrupts off.
void card_lib_start(CpuContext* ctx) {
    prologue(ctx, card_lib_start_frame);
    charge(ctx, 4);
    CALL(critical_enter, CHOSEN(0x8009fae8));
    bios_call(ctx, 0xB0, 0x4B, CHOSEN(0x8009faf4));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, CHOSEN(0x8009fafc));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x8009fb04));
    epilogue(ctx, card_lib_start_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(card_lib_stop, 24, ra, 16);

// Stops the card driver and restores the kernel's exception handler words.
void card_lib_stop(CpuContext* ctx) {
    prologue(ctx, card_lib_stop_frame);
    charge(ctx, 2);
    bios_call(ctx, 0xB0, 0x4C, CHOSEN(0x8009fb24));
    charge(ctx, 2);
    CALL(card_kpatch_stop, CHOSEN(0x8009fb2c));
    epilogue(ctx, card_lib_stop_frame);
    charge(ctx, 3);
}
