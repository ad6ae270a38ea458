// Register reads and writes, transfers by data port and DMA, the
// address-match interrupt, key-on and key-off.
#include "runtime/bus.h"
#include "runtime/memory.h"
#include "tests/devices/spu_fixture.h"

namespace {

using SpuRegisters = SpuTest;

TEST_F(SpuRegisters, KeyOnStartsVoicesOfBothHalvesAndKeyOffReleasesOnlyRunningOnes) {
    for (int v = 0; v < 24; v++) voice_setup(v, 0x1000, 0x1000);
    upload(0x1000, adpcm_constant(0, 0x02, 0));
    // The two halves of a 32-bit key-on word, low first; bits 8-15 of the high half name no voice.
    write(spu_base + reg_key_on, 0x0005);
    write(spu_base + reg_key_on_hi, 0xFF81);
    for (int v = 0; v < 24; v++) {
        bool on = v == 0 || v == 2 || v == 16 || v == 23;
        EXPECT_EQ(spu.voices.env_state[v], on ? env_attack : env_off) << v;
        if (on) {
            EXPECT_EQ(spu.voices.block_address[v], 0x1000u);
        }
    }
    key_off(0x0001 | 0x0002 | (1u << 16));  // voice 1 is off: it stays off
    EXPECT_EQ(spu.voices.env_state[0], env_release);
    EXPECT_EQ(spu.voices.env_state[1], env_off);
    EXPECT_EQ(spu.voices.env_state[2], env_attack);
    EXPECT_EQ(spu.voices.env_state[16], env_release);
}

TEST_F(SpuRegisters, ThroughTheBusAndDmaChannel4) {
    // A 32-bit key-on write: voices 0-15 from the low half, 16-23 from the high half.
    for (int v = 0; v < 24; v++) voice_setup(v, 0x1000, 0x1000);
    bus_write(ctx, 0x1F801D88, 0x00810003, 4);
    for (int v = 0; v < 24; v++)
        EXPECT_EQ(spu.voices.env_state[v], v == 0 || v == 1 || v == 16 || v == 23 ? env_attack : env_off) << v;
    EXPECT_EQ(bus_read(ctx, 0x1F801D88, 4), 0x00810003u);

    // Four blocks of 16 words from RAM into sound RAM, then back into RAM elsewhere.
    for (u32 i = 0; i < 64; i++) ram_write32(0x80020000 + 4 * i, 0x01020304u * (i + 1));
    bus_write(ctx, 0x1F8010F0, 0x00080000, 4);  // DPCR: channel 4 on
    write(spu_base + reg_transfer_address, 0x2000 / 8);
    bus_write(ctx, 0x1F8010C0, 0x80020000, 4);
    bus_write(ctx, 0x1F8010C4, 0x00040010, 4);
    bus_write(ctx, 0x1F8010C8, 0x01000201, 4);  // blocks, from RAM, start
    for (u32 i = 0; i < 64; i++) {
        u32 word = spu.ram[0x2000 + 4 * i] | spu.ram[0x2001 + 4 * i] << 8 | spu.ram[0x2002 + 4 * i] << 16 |
                   u32(spu.ram[0x2003 + 4 * i]) << 24;
        ASSERT_EQ(word, 0x01020304u * (i + 1)) << i;
    }
    EXPECT_EQ(spu.transfer_address, 0x2100u);
    write(spu_base + reg_transfer_address, 0x2000 / 8);
    bus_write(ctx, 0x1F8010C0, 0x80030000, 4);
    bus_write(ctx, 0x1F8010C4, 0x00040010, 4);
    bus_write(ctx, 0x1F8010C8, 0x01000200, 4);  // blocks, to RAM, start
    for (u32 i = 0; i < 64; i++) ASSERT_EQ(ram_read32(0x80030000 + 4 * i), 0x01020304u * (i + 1)) << i;
}

TEST_F(SpuRegisters, DataPortAndDmaWrapAtTheEndOfSoundRam) {
    write(spu_base + reg_transfer_address, 0xFFFF);  // 0x7FFF8
    for (u16 v : {0x1111, 0x2222, 0x3333}) write(spu_base + reg_data_port, v);
    EXPECT_EQ(spu.transfer_address, 0x7FFFEu);
    write(spu_base + reg_data_port, 0xBBAA);  // the last two bytes of sound RAM
    EXPECT_EQ(spu.ram[0x7FFFE], 0xAA);
    EXPECT_EQ(spu.ram[0x7FFFF], 0xBB);
    EXPECT_EQ(spu.transfer_address, 0u);

    spu.ram[0] = 0xCC;
    spu.ram[1] = 0xDD;
    write(spu_base + reg_transfer_address, 0xFFFF);
    for (int i = 0; i < 3; i++) write(spu_base + reg_data_port, 0);
    spu.ram[0x7FFFE] = 0xAA;
    spu.ram[0x7FFFF] = 0xBB;
    EXPECT_EQ(spu_dma_read(), 0xDDCCBBAAu);
    EXPECT_EQ(spu.transfer_address, 2u);

    // A DMA write puts the low halfword first.
    write(spu_base + reg_transfer_address, 0x0010);
    spu_dma_write(0x44332211);
    EXPECT_EQ(spu.ram[0x80], 0x11);
    EXPECT_EQ(spu.ram[0x83], 0x44);
    EXPECT_EQ(spu.transfer_address, 0x84u);
    EXPECT_EQ(read(spu_base + reg_data_port), 0);
}

TEST_F(SpuRegisters, AddressMatchRaisesOneInterruptUntilAcknowledged) {
    write(spu_base + reg_irq_address, 0x0204);  // byte 0x1020, line 0x1020-0x102F
    write(spu_base + reg_control, ctrl_on | ctrl_irq_enable);
    write(spu_base + reg_transfer_address, 0x0200);
    for (int i = 0; i < 3; i++) spu_dma_write(0);  // 0x1000-0x100B: before the line
    EXPECT_EQ(i_stat & irq_spu, 0u);
    for (int i = 0; i < 6; i++) spu_dma_write(0);  // 0x100C-0x1023: reaches the line
    EXPECT_EQ(i_stat & irq_spu, irq_spu);
    EXPECT_EQ(read(spu_base + reg_status) & 0x40, 0x40);

    // Acknowledged in the interrupt controller only: the SPU raises nothing more.
    i_stat = 0;
    write(spu_base + reg_transfer_address, 0x0204);
    for (int i = 0; i < 4; i++) spu_dma_write(0);
    EXPECT_EQ(i_stat & irq_spu, 0u);
    EXPECT_EQ(read(spu_base + reg_status) & 0x40, 0x40);

    // A control write with bit 6 clear acknowledges; the next match raises again,
    // here by a voice fetching a block in the line.
    write(spu_base + reg_control, ctrl_on);
    EXPECT_EQ(read(spu_base + reg_status) & 0x40, 0);
    write(spu_base + reg_control, ctrl_on | ctrl_irq_enable);
    upload(0x1000, adpcm_constant(0, 0, 0));
    upload(0x1010, adpcm_constant(0, 0, 0));
    i_stat = 0;
    voice_setup(0, 0x1000, 0x4000);
    key_on(1);
    EXPECT_EQ(i_stat & irq_spu, 0u);
    run_samples(7);  // 7 x 0x4000 = 28 samples: the second block
    EXPECT_EQ(i_stat & irq_spu, 0u);
    run_samples(7);  // the third block, at 0x1020
    EXPECT_EQ(i_stat & irq_spu, irq_spu);
}

// A DMA block from RAM goes in runs; it must leave what a write per word leaves.
TEST_F(SpuRegisters, DmaFromRamInRunsActsAsWordByWordWrites) {
    struct Case {
        u32 to, from, words;
        u16 irq_address, control;
        u8 flag;
    };
    const Case cases[] = {
        {0x2000, 0x20000, 64, 0x0000, ctrl_on, 0},
        {0x7FFF8, 0x20000, 8, 0x0000, ctrl_on, 0},                     // sound RAM wraps
        {0x7FFFA, 0x20000, 8, 0x0000, ctrl_on, 0},                     // ... half a word before its end
        {0x2000, 0x1FFFF8, 6, 0x0000, ctrl_on, 0},                     // RAM wraps
        {0x2000, 0x20000, 64, 0x0404, ctrl_on | ctrl_irq_enable, 0},   // the line inside the run
        {0x2020, 0x20000, 4, 0x0404, ctrl_on | ctrl_irq_enable, 0},    // ... at its first halfword
        {0x1FF0, 0x20000, 4, 0x0400, ctrl_on | ctrl_irq_enable, 0},    // ... after its last
        {0x7FFF8, 0x20000, 8, 0x0000, ctrl_on | ctrl_irq_enable, 0},   // ... reached after the wrap
        {0x2000, 0x20000, 64, 0x0404, ctrl_on | ctrl_irq_enable, 1},   // the flag already up
        {0x2000, 0x20000, 64, 0x0404, ctrl_on, 0},                     // interrupts off
    };
    for (u32 i = 0; i < 0x200000; i += 4) ram_write32(i, i * 2654435761u);
    for (const Case& c : cases) {
        auto set_up = [&] {
            std::fill(spu.ram, spu.ram + spu_ram_size, 0x5A);
            write(spu_base + reg_irq_address, c.irq_address);
            write(spu_base + reg_control, c.control);
            spu.irq_flag = c.flag;
            spu.transfer_address = c.to;
            i_stat = 0;
        };
        set_up();
        for (u32 w = 0; w < c.words; w++) spu_dma_write(ram_read32((c.from + 4 * w) & 0x1FFFFC));
        std::vector<u8> expected(spu.ram, spu.ram + spu_ram_size);
        u32 address = spu.transfer_address, stat = i_stat;
        u8 flag = spu.irq_flag;
        set_up();
        spu_dma_write_from_ram(c.from, c.words);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), spu.ram)) << std::hex << c.to << " " << c.from;
        EXPECT_EQ(spu.transfer_address, address) << std::hex << c.to;
        EXPECT_EQ(spu.irq_flag, flag) << std::hex << c.to << " " << c.irq_address;
        EXPECT_EQ(i_stat, stat) << std::hex << c.to << " " << c.irq_address;
    }
}

TEST_F(SpuRegisters, StatusMirrorsControlBits) {
    struct Case {
        u16 control;
        u16 status;
    };
    const Case cases[] = {
        {0x0000, 0x0000}, {0x003F, 0x00BF}, {0x0020, 0x00A0}, {0x001F, 0x001F},
        {0xFF80, 0x0000}, {0xC03A, 0x00BA},
    };
    for (const Case& c : cases) {
        write(spu_base + reg_control, c.control);
        EXPECT_EQ(read(spu_base + reg_status), c.status) << std::hex << c.control;
    }
}

TEST_F(SpuRegisters, ReadsGiveLevelsFlagsAndTheImage) {
    voice_setup(3, 0x1000, 0x1000, 0x4000);
    write(voice_reg(3, 0x2), 0x3FFF);
    upload(0x1000, adpcm_constant(0, 0x01, 0));
    key_on(1u << 3);
    run_samples(2);
    EXPECT_EQ(read(voice_reg(3, 0xC)), 28672);          // two attack steps of 14,336
    EXPECT_EQ(read(spu_base + 0x200 + 12), 0x8000);     // fixed 0x4000: volume -32768, level 32768
    EXPECT_EQ(read(spu_base + 0x200 + 14), 32766);      // fixed 0x3FFF
    write(voice_reg(3, 0xC), 0x1234);                   // stored only
    EXPECT_EQ(read(voice_reg(3, 0xC)), 28672);

    run_samples(28);  // past the loop-end block: end flag, voice off
    EXPECT_EQ(read(spu_base + reg_end_flags), 1u << 3);
    EXPECT_EQ(read(spu_base + reg_end_flags_hi), 0u);

    write(spu_base + 0x184, 0x5555);
    EXPECT_EQ(read(spu_base + 0x184), 0x5555);
    write(spu_base + 0x200, 0x7777);  // beyond the stored image
    for (u32 a = 0x1F801E60; a < 0x1F802000; a += 2) ASSERT_EQ(read(a), 0) << std::hex << a;

    // A repeat-address write takes effect at once.
    write(voice_reg(5, 0xE), 0x0123);
    EXPECT_EQ(spu.voices.repeat_address[5], 0x918u);
}

}  // namespace
