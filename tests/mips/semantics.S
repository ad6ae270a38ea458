# Instruction semantics: program_entry(out) runs the MIPS I instructions over
# tables of operands and stores every result, one word after another, at out.
# Results that depend on where the code is loaded (link values) are stored
# relative to a label, so the console build and the Linux build agree.
        .set    noreorder

# Stores a register's value at the output pointer s0 and advances it.
        .macro  put reg
        sw      \reg, 0($s0)
        addiu   $s0, $s0, 4
        .endm

        .data
        .align  2
values:
        .word   0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x12345678, 0xFEDCBA98, 31, 32, 0x0000FFFF, 0xFFFF8000
values_end:
divisors:
        .word   1, 0xFFFFFFFF, 7, 0xFFFFFFF9, 0x10000, 0x80000000, 3
divisors_end:
pattern:
        .byte   0x81, 0x42, 0xF3, 0x14, 0x75, 0xA6, 0x07, 0xE8, 0x99, 0x2A, 0xCB, 0x5C
scratch:
        .word   0, 0, 0

        .text
        .globl  program_entry
program_entry:
        move    $s0, $a0
        move    $s7, $ra

# ---- register-register ALU and variable shifts over every pair of values ----
        la      $s1, values
outer:
        lw      $t0, 0($s1)
        la      $s2, values
inner:
        lw      $t1, 0($s2)
        nop
        addu    $t2, $t0, $t1
        put     $t2
        subu    $t2, $t0, $t1
        put     $t2
        and     $t2, $t0, $t1
        put     $t2
        or      $t2, $t0, $t1
        put     $t2
        xor     $t2, $t0, $t1
        put     $t2
        nor     $t2, $t0, $t1
        put     $t2
        slt     $t2, $t0, $t1
        put     $t2
        sltu    $t2, $t0, $t1
        put     $t2
        sllv    $t2, $t0, $t1
        put     $t2
        srlv    $t2, $t0, $t1
        put     $t2
        srav    $t2, $t0, $t1
        put     $t2
        mult    $t0, $t1
        mfhi    $t2
        mflo    $t3
        put     $t2
        put     $t3
        multu   $t0, $t1
        mfhi    $t2
        mflo    $t3
        put     $t2
        put     $t3
        la      $t9, values_end
        addiu   $s2, $s2, 4
        bne     $s2, $t9, inner
        nop
        addiu   $s1, $s1, 4
        bne     $s1, $t9, outer
        nop

# ---- division by every non-zero divisor (no 0x80000000 / -1) ----
        la      $s1, values
div_outer:
        lw      $t0, 0($s1)
        la      $s2, divisors
div_inner:
        lw      $t1, 0($s2)
        nop
        divu    $zero, $t0, $t1
        mfhi    $t2
        mflo    $t3
        put     $t2
        put     $t3
        li      $t4, 0x80000000
        bne     $t0, $t4, 1f
        li      $t4, -1
        beq     $t1, $t4, 2f
        nop
1:      div     $zero, $t0, $t1
        mfhi    $t2
        mflo    $t3
        put     $t2
        put     $t3
2:      la      $t9, divisors_end
        addiu   $s2, $s2, 4
        bne     $s2, $t9, div_inner
        nop
        la      $t9, values_end
        addiu   $s1, $s1, 4
        bne     $s1, $t9, div_outer
        nop

# ---- immediate forms and constant shifts over every value ----
        la      $s1, values
imm_loop:
        lw      $t0, 0($s1)
        nop
        addiu   $t2, $t0, -32768
        put     $t2
        addiu   $t2, $t0, 32767
        put     $t2
        slti    $t2, $t0, -1
        put     $t2
        slti    $t2, $t0, 100
        put     $t2
        sltiu   $t2, $t0, -1
        put     $t2
        sltiu   $t2, $t0, 100
        put     $t2
        andi    $t2, $t0, 0x8F0F
        put     $t2
        ori     $t2, $t0, 0x8F0F
        put     $t2
        xori    $t2, $t0, 0x8F0F
        put     $t2
        sll     $t2, $t0, 0
        put     $t2
        sll     $t2, $t0, 7
        put     $t2
        srl     $t2, $t0, 31
        put     $t2
        sra     $t2, $t0, 31
        put     $t2
        sra     $t2, $t0, 4
        put     $t2
        la      $t9, values_end
        addiu   $s1, $s1, 4
        bne     $s1, $t9, imm_loop
        nop
        lui     $t2, 0x8001
        put     $t2
        mthi    $t0
        mtlo    $t2
        mfhi    $t3
        mflo    $t4
        put     $t3
        put     $t4
        addiu   $zero, $zero, 5        # r0 stays 0
        put     $zero

# ---- loads of every width at every offset ----
        la      $s1, pattern
        li      $s2, 0
load_loop:
        addu    $t0, $s1, $s2
        lb      $t2, 0($t0)
        lbu     $t3, 0($t0)
        put     $t2
        put     $t3
        andi    $t1, $s2, 1
        bnez    $t1, 1f
        nop
        lh      $t2, 0($t0)
        lhu     $t3, 0($t0)
        put     $t2
        put     $t3
1:      andi    $t1, $s2, 3
        bnez    $t1, 2f
        nop
        lw      $t2, 0($t0)
        nop
        put     $t2
2:      lui     $t2, 0x5566             # LWL and LWR merge into a known value
        ori     $t2, $t2, 0x7788
        move    $t3, $t2
        lwl     $t2, 0($t0)
        lwr     $t3, 0($t0)
        put     $t2
        put     $t3
        move    $t4, $zero
        lwl     $t4, 3($t0)             # the pair loads the word at any address
        lwr     $t4, 0($t0)
        nop
        put     $t4
        addiu   $s2, $s2, 1
        sltiu   $t1, $s2, 8
        bnez    $t1, load_loop
        nop

# ---- SWL and SWR at every alignment, SB and SH ----
        la      $s1, scratch
        li      $s2, 0
store_loop:
        li      $t0, 0x11223344
        sw      $t0, 0($s1)
        sw      $t0, 4($s1)
        li      $t1, 0xAABBCCDD
        addu    $t2, $s1, $s2
        swl     $t1, 0($t2)
        lw      $t3, 0($s1)
        nop
        put     $t3
        sw      $t0, 0($s1)
        swr     $t1, 0($t2)
        lw      $t3, 0($s1)
        nop
        put     $t3
        sw      $t0, 0($s1)             # the pair stores the word at any address
        sw      $zero, 4($s1)
        addu    $t2, $s1, $s2
        swl     $t1, 3($t2)
        swr     $t1, 0($t2)
        lw      $t3, 0($s1)
        lw      $t4, 4($s1)
        put     $t3
        put     $t4
        sw      $t0, 0($s1)
        sb      $t1, 0($t2)
        lw      $t3, 0($s1)
        nop
        put     $t3
        addiu   $s2, $s2, 1
        sltiu   $t1, $s2, 4
        bnez    $t1, store_loop
        nop
        sw      $t0, 0($s1)
        sh      $t1, 2($s1)
        lw      $t3, 0($s1)
        nop
        put     $t3

# ---- conditional branches: one bit per condition and value ----
        la      $s1, values
branch_loop:
        lw      $t0, 0($s1)
        li      $t2, 0
        bltz    $t0, 1f
        nop
        ori     $t2, $t2, 1
1:      bgez    $t0, 1f
        nop
        ori     $t2, $t2, 2
1:      blez    $t0, 1f
        nop
        ori     $t2, $t2, 4
1:      bgtz    $t0, 1f
        nop
        ori     $t2, $t2, 8
1:      beq     $t0, $zero, 1f
        nop
        ori     $t2, $t2, 16
1:      bne     $t0, $zero, 1f
        nop
        ori     $t2, $t2, 32
1:      li      $v0, 0
        li      $ra, 0
        bltzal  $t0, count_leaf         # links whether taken or not
        nop
1:      la      $t3, 1b
        subu    $t3, $ra, $t3           # 0 when the link points after the delay slot
        put     $t3
        put     $v0                     # 1 when the call was taken
        li      $v0, 0
        li      $ra, 0
        bgezal  $t0, count_leaf
        nop
1:      la      $t3, 1b
        subu    $t3, $ra, $t3
        put     $t3
        put     $v0
        put     $t2
        la      $t9, values_end
        addiu   $s1, $s1, 4
        bne     $s1, $t9, branch_loop
        nop

# ---- the delay slot runs after the branch is decided; links and calls ----
        li      $t0, 5
        li      $t1, 5
        beq     $t0, $t1, 1f
        addiu   $t0, $t0, 1             # runs, after the comparison
        li      $t0, 99                 # skipped
1:      put     $t0
        li      $t0, 3
        bne     $t0, $zero, 1f
        li      $t0, 0
1:      put     $t0
        jal     leaf                    # v0 = 2 * a1 + 1
        li      $a1, 20                 # the delay slot runs before the call
after_jal:
        put     $v0
        la      $t3, after_jal
        subu    $t3, $ra, $t3           # ra is the address after the delay slot
        put     $t3
        la      $t5, leaf
        jalr    $t5                     # a call through a register
        li      $a1, 7
after_jalr:
        put     $v0
        la      $t3, after_jalr
        subu    $t3, $ra, $t3
        put     $t3
        la      $t5, target_j
        jr      $t5
        li      $t7, 42
        li      $t7, 0                  # skipped
target_j:
        put     $t7
        j       target_jj
        li      $t7, 43
        li      $t7, 0                  # skipped
target_jj:
        put     $t7

# ---- a counted loop whose body is a chain of dependent steps ----
        li      $t0, 1000
        li      $t1, 0x13579BDF
1:      sll     $t2, $t1, 5
        xor     $t1, $t1, $t2
        srl     $t2, $t1, 7
        xor     $t1, $t1, $t2
        addiu   $t0, $t0, -1
        bgtz    $t0, 1b
        addu    $t1, $t1, $t0
        put     $t1

        move    $v0, $s0
        jr      $s7
        nop

count_leaf:
        jr      $ra
        addiu   $v0, $v0, 1

leaf:
        sll     $v0, $a1, 1
        jr      $ra
        addiu   $v0, $v0, 1
