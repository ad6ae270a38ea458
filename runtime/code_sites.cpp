#include "runtime/code_sites.h"

#include <algorithm>
#include <map>
#include <string>

#include "runtime/log.h"
#include "runtime/memory.h"

namespace {

constexpr u32 op_special = 0x00;
constexpr u32 op_regimm = 0x01;
constexpr u32 op_jal = 0x03;
constexpr u32 op_addiu = 0x09;
constexpr u32 op_sw = 0x2B;
constexpr u32 funct_jr = 0x08;
constexpr u32 funct_jalr = 0x09;
constexpr u32 reg_sp = 29;
constexpr u32 reg_ra = 31;
// A prologue's saves lie within a routine's first instructions.
constexpr u32 prologue_window = 24;

u32 opcode(u32 w) { return w >> 26; }
u32 rs_of(u32 w) { return (w >> 21) & 31; }
u32 rt_of(u32 w) { return (w >> 16) & 31; }
u32 rd_of(u32 w) { return (w >> 11) & 31; }
u32 funct_of(u32 w) { return w & 63; }

bool is_callee_saved(u32 reg) { return (reg >= 16 && reg <= 23) || reg == 30 || reg == reg_ra; }

bool is_branch_or_jump(u32 w) {
    u32 op = opcode(w);
    if (op == op_special) return funct_of(w) == funct_jr || funct_of(w) == funct_jalr;
    return op >= op_regimm && op <= 0x07;
}

// The register an instruction writes, or 0.
u32 written_register(u32 w) {
    u32 op = opcode(w);
    if (op == op_special) return rd_of(w);
    if ((op >= 0x08 && op <= 0x0F) || (op >= 0x20 && op <= 0x26)) return rt_of(w);
    if ((op == 0x10 || op == 0x12) && (rs_of(w) == 0 || rs_of(w) == 2)) return rt_of(w);  // MFC, CFC
    return 0;
}

// The return address of each call of `callee` (0: through a register) in
// [entry, end), in address order.
std::vector<u32> calls_in(u32 entry, u32 end, u32 callee) {
    std::vector<u32> found;
    for (u32 pc = entry; pc < end; pc += 4) {
        u32 w = ram_read32(pc);
        bool hit = callee == 0 ? opcode(w) == op_special && funct_of(w) == funct_jalr && rd_of(w) == reg_ra
                               : opcode(w) == op_jal &&
                                     (((pc + 4) & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2)) == callee;
        if (hit) found.push_back(pc + 8);
    }
    return found;
}

// The prologue of the routine at `entry`: `addiu sp, sp, -N`, then the `sw`
// of callee-saved registers to sp that come before the register is written,
// up to the first branch or jump (its delay slot included). False when it does
// not parse cleanly.
bool prologue_at(u32 entry, u32 end, Frame& out) {
    out = Frame{};
    u32 written = 0;  // callee-saved registers changed before their save
    bool stop_after_next = false;
    for (u32 pc = entry; pc < end && pc < entry + 4 * prologue_window; pc += 4) {
        u32 w = ram_read32(pc);
        u32 op = opcode(w);
        if (op == op_addiu && rs_of(w) == reg_sp && rt_of(w) == reg_sp) {
            s32 imm = s16(w & 0xFFFF);
            if (out.size != 0 || imm >= 0 || (-imm) % 4 != 0) return false;
            out.size = u32(-imm);
        } else if (op == op_sw && rs_of(w) == reg_sp && is_callee_saved(rt_of(w)) && !(written >> rt_of(w) & 1)) {
            u32 offset = w & 0xFFFF;
            if (out.size == 0 || offset % 4 != 0 || offset + 4 > out.size) return false;
            for (u32 i = 0; i < out.count; i++)
                if (out.slots[i].reg == rt_of(w) || out.slots[i].offset == offset) return false;
            if (out.count == Frame::max_slots) return false;
            out.slots[out.count++] = FrameSlot{u16(rt_of(w)), u16(offset)};
        } else if (written_register(w) == reg_sp) {
            return false;  // sp moved some other way
        } else if (u32 r = written_register(w); is_callee_saved(r)) {
            written |= 1u << r;
        }
        if (stop_after_next) break;
        if (is_branch_or_jump(w)) stop_after_next = true;
    }
    return out.size != 0;
}

bool saves(const Frame& f, u32 reg) {
    for (u32 i = 0; i < f.count; i++)
        if (f.slots[i].reg == reg) return true;
    return false;
}

// The slots of `f` that a prologue reading can show: those of callee-saved
// registers. A routine may keep a scratch register in its frame too.
Frame readable_slots(const Frame& f) {
    Frame out{};
    out.size = f.size;
    for (u32 i = 0; i < f.count; i++)
        if (is_callee_saved(f.slots[i].reg)) out.slots[out.count++] = f.slots[i];
    return out;
}

bool same_layout(const Frame& a, const Frame& b) {
    if (a.size != b.size || a.count != b.count) return false;
    for (u32 i = 0; i < a.count; i++) {
        bool found = false;
        for (u32 j = 0; j < b.count; j++) found |= a.slots[i].reg == b.slots[j].reg && a.slots[i].offset == b.slots[j].offset;
        if (!found) return false;
    }
    return true;
}

std::string layout_text(const Frame& f) {
    static const char* const names[32] = {"r0", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                          "t3", "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                          "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};
    std::string text = std::to_string(f.size) + " bytes";
    for (u32 i = 0; i < f.count; i++)
        text += std::string(i == 0 ? ", " : " ") + names[f.slots[i].reg & 31] + "@" + std::to_string(f.slots[i].offset);
    return text;
}

// Why the disc's frame may not replace the chosen one, or null: the disc must
// save every register the native saves (or the native's own use of one would
// reach the caller), and no slot of the disc's may lie below the chosen slots,
// where the native keeps its locals.
const char* unsafe_to_take(const Frame& disc, const Frame& chosen) {
    for (u32 i = 0; i < chosen.count; i++)
        if (!saves(disc, chosen.slots[i].reg)) return "the disc saves fewer registers";
    u32 lowest = chosen.size;
    for (u32 i = 0; i < chosen.count; i++) lowest = std::min<u32>(lowest, chosen.slots[i].offset);
    for (u32 i = 0; i < disc.count; i++)
        if (disc.slots[i].offset < lowest) return "the disc saves below the chosen slots";
    return nullptr;
}

void remap_caller(const CodeSites& s, const SiteCaller& c, SiteReport& r) {
    // The caller's sites, grouped by callee (sites are sorted by caller, callee, address).
    std::string kept_text;
    for (u32 i = 0; i < s.site_count;) {
        if (s.sites[i].caller != c.entry) {
            i++;
            continue;
        }
        u32 callee = s.sites[i].callee;
        u32 group_end = i;
        while (group_end < s.site_count && s.sites[group_end].caller == c.entry && s.sites[group_end].callee == callee)
            group_end++;
        std::vector<u32> found = calls_in(c.entry, c.end, callee);
        r.found += u32(found.size());
        std::vector<const ReturnSite*> chosen;
        for (u32 k = i; k < group_end; k++) {
            const ReturnSite& site = s.sites[k];
            if (site.current) {
                chosen.push_back(&site);
                continue;
            }
            auto at = std::find(found.begin(), found.end(), site.address);
            if (at != found.end()) {
                found.erase(at);
                continue;
            }
            r.mismatched++;
            if (callee)
                log_line(log_core, "error: return address %08X in %s: the executable has no call of %08X there",
                         site.address, c.name, callee);
            else
                log_line(log_core, "error: return address %08X in %s: the executable has no call through a register there",
                         site.address, c.name);
        }
        if (!chosen.empty() && found.size() == chosen.size()) {
            for (size_t k = 0; k < chosen.size(); k++) *chosen[k]->current = found[k];
            r.remapped += u32(chosen.size());
        } else if (!chosen.empty()) {
            r.kept += u32(chosen.size());
            char part[96];
            if (callee)
                std::snprintf(part, sizeof part, "%s%zu calls of %08X for %zu chosen", kept_text.empty() ? "" : "; ",
                              found.size(), callee, chosen.size());
            else
                std::snprintf(part, sizeof part, "%s%zu calls through a register for %zu chosen",
                              kept_text.empty() ? "" : "; ", found.size(), chosen.size());
            kept_text += part;
        }
        i = group_end;
    }
    if (!kept_text.empty())
        log_line(log_core, "chosen return addresses of %s (%08X) kept: %s", c.name, c.entry, kept_text.c_str());
}

void remap_frame(const FrameSite& f, SiteReport& r) {
    Frame disc;
    bool parsed = prologue_at(f.routine, f.end, disc);
    if (!f.current) {
        if (!parsed) {
            r.frame = FrameOutcome::unchecked;
        } else if (same_layout(disc, readable_slots(f.declared))) {
            r.frame = FrameOutcome::matches;
        } else {
            r.frame = FrameOutcome::differs;
            log_line(log_core, "error: the frame of %s (%08X) is %s in the executable, %s in the code", f.name, f.routine,
                     layout_text(disc).c_str(), layout_text(f.declared).c_str());
        }
        return;
    }
    const char* why = parsed ? unsafe_to_take(disc, f.declared) : "its prologue does not parse";
    if (why) {
        r.frame = FrameOutcome::kept;
        log_line(log_core, "chosen frame of %s (%08X) kept: %s", f.name, f.routine, why);
        return;
    }
    *f.current = disc;
    r.frame = FrameOutcome::taken;
}

}  // namespace

void code_sites_reset(const CodeSites& sites) {
    for (u32 i = 0; i < sites.site_count; i++)
        if (sites.sites[i].current) *sites.sites[i].current = sites.sites[i].address;
    for (u32 i = 0; i < sites.frame_count; i++)
        if (sites.frames[i].current) *sites.frames[i].current = sites.frames[i].declared;
}

std::vector<SiteReport> code_sites_remap(const CodeSites& sites) {
    std::map<u32, SiteReport> reports;
    for (u32 i = 0; i < sites.caller_count; i++) {
        const SiteCaller& c = sites.callers[i];
        SiteReport& r = reports[c.entry];
        r.entry = c.entry;
        r.name = c.name;
        remap_caller(sites, c, r);
    }
    for (u32 i = 0; i < sites.frame_count; i++) {
        const FrameSite& f = sites.frames[i];
        SiteReport& r = reports[f.routine];
        r.entry = f.routine;
        r.name = f.name;
        remap_frame(f, r);
    }
    std::vector<SiteReport> out;
    for (auto& [entry, r] : reports) out.push_back(r);
    return out;
}
