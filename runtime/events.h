// Event slots, the event check, the scanline clock with the vertical blank and
// presentation triggers, and the interrupt registers.
#pragma once
#include "runtime/cpu_context.h"

constexpr int event_slot_count = 12;
constexpr u64 scanline_cycles = 2146;
constexpr u32 scanlines_per_frame = 263;
constexpr u32 vblank_scanline = 240;
constexpr u64 frame_cycles = scanline_cycles * scanlines_per_frame;  // 564,398

enum EventSlot : int {
    slot_scanline = 0,
    slot_cd_response = 1,
    slot_cd_sector = 2,
    slot_dma2_done = 3,
    slot_dma3_done = 4,
    slot_dma4_done = 5,
    slot_dma1_done = 6,
    slot_sio = 11,
};

struct CallHistoryEntry {
    u64 cycles;
    u32 sp;
    u32 ra;
};

struct Scheduler {
    u64 deadline[event_slot_count];
    u8 armed[event_slot_count];
    u8 force;          // while set, the context's deadline is 0
    u32 scanline;      // 0..262
    u32 check_depth;   // nesting depth of check_events
    u8 stack_reported;
    CallHistoryEntry history[64];
    u32 history_index;
};
extern Scheduler sched;

// Interrupt status and mask registers (11 significant bits each).
extern u32 i_stat;
extern u32 i_mask;

enum IrqBit : u32 {
    irq_vblank = 1u << 0,
    irq_cdrom = 1u << 2,
    irq_dma = 1u << 3,
    irq_timer0 = 1u << 4,
    irq_timer1 = 1u << 5,
    irq_timer2 = 1u << 6,
    irq_pad = 1u << 7,
    irq_spu = 1u << 9,
};

// What each slot does when it is due; the machine (devices/machine.h) puts the
// devices' work in the slots of the drive and the DMA channels at each reset.
// Slot 0, the scanline clock, is the event check's own work and re-arms itself.
using EventAction = void (*)(CpuContext*);
extern EventAction event_actions[event_slot_count];

void events_reset(CpuContext* ctx);
void schedule_event(CpuContext* ctx, int slot, u64 delay);
void cancel_event(CpuContext* ctx, int slot);
void request_event_check(CpuContext* ctx);
// Recomputes the context's deadline from the slots, the force flag and a speculative run.
void deadline_refresh(CpuContext* ctx);

// The event check: runs every due slot in deadline order, then enters the
// interrupt handling when an interrupt is deliverable.
void check_events(CpuContext* ctx);

void raise_irq(CpuContext* ctx, u32 bits);
bool irq_deliverable(const CpuContext* ctx);
inline u32 irq_line(const CpuContext* ctx) { return irq_deliverable(ctx) ? 1 : 0; }
u32 irq_register_read(u32 sel);
// Register writes from the bus: I_MASK stores the value, I_STAT acknowledges zero bits.
void irq_register_write(CpuContext* ctx, u32 sel, u32 value);

inline u32 scanline_current() { return sched.scanline; }

// Set by a display-start command outside speculative runs; read and cleared by
// the scanline work when it decides what to present.
extern u8 gpu_new_image_flag;

// Presentation of a full frame drawn outside the displayed area, after a long
// GPU display list; and the reset of that mark after a large picture upload.
void present_early(CpuContext* ctx);
void early_present_clear();

// Presentation state, reset with the event slots.
struct PresentState {
    u8 frame_pending;
    u8 early_presented;
    u32 early_x;
    u32 early_y;
    u8 new_image_history;
    u32 lines_since_vblank;
    u8 held_frame_done;
};
extern PresentState present_state;
