#include "game/startup/bios_stubs.h"

#include "runtime/cop0.h"

using namespace kit;

// t2 = vector; jr t2; t1 = function (delay slot). The caller's a0-a3 and ra go
// to the BIOS untouched; its result comes back in v0.
#define BIOS_STUB(name, vector, function) \
    void name(CpuContext* ctx) { bios_call(ctx, vector, function, ctx->r[ra]); }

BIOS_STUB(bios_card_fs_init, 0xA0, 0x70)
BIOS_STUB(bios_warm_boot, 0xA0, 0xA0)
BIOS_STUB(bios_event_open, 0xB0, 0x08)
BIOS_STUB(bios_event_close, 0xB0, 0x09)
BIOS_STUB(bios_event_test, 0xB0, 0x0B)
BIOS_STUB(bios_event_enable, 0xB0, 0x0C)
BIOS_STUB(bios_file_open, 0xB0, 0x32)
BIOS_STUB(bios_file_read, 0xB0, 0x34)
BIOS_STUB(bios_file_write, 0xB0, 0x35)
BIOS_STUB(bios_file_close, 0xB0, 0x36)
BIOS_STUB(bios_file_format, 0xB0, 0x41)
BIOS_STUB(bios_file_next, 0xB0, 0x43)
BIOS_STUB(bios_file_first, 0xB0, 0x42)
BIOS_STUB(bios_heap_init, 0xA0, 0x39)
BIOS_STUB(bios_pad_autoack_set, 0xB0, 0x5B)
BIOS_STUB(bios_rcnt_autoack_set, 0xC0, 0x0A)
BIOS_STUB(bios_cd_remove, 0xA0, 0x72)
BIOS_STUB(bios_exception_return, 0xB0, 0x17)
BIOS_STUB(bios_exit_default_set, 0xB0, 0x18)
BIOS_STUB(bios_exit_custom_set, 0xB0, 0x19)
BIOS_STUB(bios_cache_flush, 0xA0, 0x44)
BIOS_STUB(bios_gpu_command, 0xA0, 0x49)
BIOS_STUB(bios_puts, 0xB0, 0x3F)
BIOS_STUB(bios_setjmp, 0xA0, 0x13)
BIOS_STUB(bios_strcmp, 0xA0, 0x17)
BIOS_STUB(bios_strcpy, 0xA0, 0x19)
BIOS_STUB(bios_memcpy, 0xA0, 0x2A)
BIOS_STUB(bios_rand, 0xA0, 0x2F)
BIOS_STUB(bios_printf, 0xA0, 0x3F)
BIOS_STUB(bios_strlen, 0xA0, 0x1B)
BIOS_STUB(bios_memchr, 0xA0, 0x2E)
BIOS_STUB(bios_event_deliver, 0xB0, 0x07)
BIOS_STUB(bios_event_disable, 0xB0, 0x0D)
BIOS_STUB(bios_event_wait, 0xB0, 0x0A)
BIOS_STUB(bios_strncmp, 0xA0, 0x18)
BIOS_STUB(bios_irq_handler_add, 0xC0, 0x02)
BIOS_STUB(bios_irq_handler_remove, 0xC0, 0x03)
BIOS_STUB(bios_bzero, 0xA0, 0x28)
BIOS_STUB(bios_card_info, 0xA0, 0xAB)
BIOS_STUB(bios_card_load_dir, 0xA0, 0xAC)
BIOS_STUB(bios_card_sector_write, 0xB0, 0x4E)
BIOS_STUB(bios_card_new_allow, 0xB0, 0x50)
BIOS_STUB(bios_pad_init, 0xB0, 0x12)
BIOS_STUB(bios_pad_start, 0xB0, 0x13)
BIOS_STUB(bios_pad_stop, 0xB0, 0x14)
BIOS_STUB(bios_pad_init_start, 0xB0, 0x15)
BIOS_STUB(bios_card_init, 0xB0, 0x4A)
BIOS_STUB(bios_card_start, 0xB0, 0x4B)
BIOS_STUB(bios_card_stop, 0xB0, 0x4C)

// a0 = 1; SYSCALL; jr ra; nop. v0 = whether interrupts were enabled.
void critical_enter(CpuContext* ctx) {
    set(ctx, a0, 1);
    mips_syscall(ctx, 0x80085e70);
    charge(ctx, 4);
}

// a0 = 2; SYSCALL; jr ra; nop. A pending interrupt is taken at the next loop edge.
void critical_leave(CpuContext* ctx) {
    set(ctx, a0, 2);
    mips_syscall(ctx, 0x80085e80);
    charge(ctx, 4);
}
