#include "game/startup/card_lib.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/card_kpatch.h"
#include "game/startup/pad_lib.h"

using namespace kit;

// a0 = port (0x00 or 0x10): allows a new card there and writes sector 63 from
// address 0, which clears the card's "new" state. Returns B0h 4Eh's result;
// the write's outcome arrives later as a card event.
void card_clear_new_flag(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 20);
    save(ctx, s0, 16);
    move(ctx, s0, a0);
    charge(ctx, 4);
    bios_call(ctx, 0xB0, 0x50, 0x8009fa28);
    move(ctx, a0, s0);
    set(ctx, a1, 63);
    set(ctx, a2, 0);
    charge(ctx, 3);
    bios_call(ctx, 0xB0, 0x4E, 0x8009fa40);
    restore(ctx, ra, 20);
    restore(ctx, s0, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

// a0 = pad-enable value for B0h 4Ah, forced to 0 unless the controller
// library's driver is set up. Sets up the card driver and patches the kernel
// with interrupts off.
void card_lib_init(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 20);
    save(ctx, s0, 16);
    move(ctx, s0, a0);
    set(ctx, a0, 0);
    charge(ctx, 6);
    CALL(bios_pad_autoack_set, 0x8009fa80);
    charge(ctx, 2);
    CALL(critical_enter, 0x8009fa88);
    charge(ctx, 4);
    if (lw(ctx, pad_lib_active_word) == 0) {
        set(ctx, s0, 0);
        charge(ctx, 1);
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    bios_call(ctx, 0xB0, 0x4A, 0x8009faa4);
    charge(ctx, 2);
    CALL(card_kcode_copy, 0x8009faac);
    charge(ctx, 2);
    CALL(card_kpatch_exception, 0x8009fab4);
    charge(ctx, 2);
    CALL(card_kpatch_driver, 0x8009fabc);
    charge(ctx, 2);
    CALL(critical_leave, 0x8009fac4);
    restore(ctx, ra, 20);
    restore(ctx, s0, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

// Starts the card driver with interrupts off.
void card_lib_start(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(critical_enter, 0x8009fae8);
    bios_call(ctx, 0xB0, 0x4B, 0x8009faf4);
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, 0x8009fafc);
    charge(ctx, 2);
    CALL(critical_leave, 0x8009fb04);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 3);
}

// Stops the card driver and restores the kernel's exception handler words.
void card_lib_stop(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 2);
    bios_call(ctx, 0xB0, 0x4C, 0x8009fb24);
    charge(ctx, 2);
    CALL(card_kpatch_stop, 0x8009fb2c);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 3);
}
