// Build step: collects the MIPS entries, return sites and frames declared in
// the game's sources and writes the function table as a C++ source file.
//
//   fntable_gen --out FILE --load ADDR --size N --digest D --entry ADDR [--names TSV] [--symbol NAME] SOURCES...
//
// The table is the constant `game_functions`, or NAME.
//
// Markers it reads (comments are ignored):
//   MIPS_FN(0x80030d74, game_main)            a routine and its native
//   MIPS_ALIAS(0x8002bca0, empty_method)      a further address of a shared native
//   #define owner_LABELS(X, Y) X(owner, 0x...) an entry copy, native owner_at_0x...
//                              Y(owner, 0x...) a label without an entry copy (skipped)
//   CALL(callee, 0x...)  call(ctx, callee_alias_0x..., callee, 0x...)
//   call_reg(ctx, target, 0x...)  bios_call(ctx, vector, function, 0x...)
//   class_call(ctx, object, k, 0x...)
//                                             a call and its return address; the address
//                                             written CHOSEN(0x...) is a chosen site
//   CHOSEN_CALL(callee, 0x...)  CHOSEN_REG(0x...)  NAMED_CALL(...)  NAMED_REG(...)
//                                             a site whose call a helper makes
//   FRAME(routine, size, reg, offset, ...)    a routine's frame; FRAME_CHOSEN a chosen one
// Addresses are written 0x and eight lower-case hex digits. The build fails on
// an address given twice, on an address that is no word-aligned KSEG0 RAM
// address, on a chosen return address outside a call form, on a return site
// that lies in another routine than the one whose source makes the call, and on
// a table entry that the names table (when given) does not list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& msg) {
    std::cerr << "fntable_gen: " << msg << "\n";
    std::exit(1);
}

unsigned long parse_number(const std::string& s) {
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 0);
    if (s.empty() || *end) fail("bad number: " + s);
    return v;
}

std::string hex(unsigned long v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lx", v);
    return buf;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) fail("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Blanks comments (keeping line breaks, so line numbers stay) and joins
// backslash-continued lines so a #define's items sit on one line.
std::string prepare(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            out.push_back(c);
            for (i++; i < text.size() && text[i] != c; i++) {
                if (text[i] == '\\' && i + 1 < text.size()) out.push_back(text[i++]);
                out.push_back(text[i]);
            }
            if (i < text.size()) out.push_back(c);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') i++;
            if (i < text.size()) out.push_back('\n');
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); i++)
                if (text[i] == '\n') out.push_back('\n');
            i++;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back(' ');
            i++;
        } else if (c == '\\' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            out.push_back(' ');
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The arguments of the call whose opening parenthesis is at `open`, split at
// top-level commas; `close` receives the closing parenthesis's position.
std::vector<std::string> call_arguments(const std::string& text, size_t open, size_t* close) {
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    for (size_t i = open; i < text.size(); i++) {
        char c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) cur.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args.push_back(trim(cur));
                *close = i;
                return args;
            }
            cur.push_back(c);
        } else if (c == ',' && depth == 1) {
            args.push_back(trim(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    *close = text.size();
    return args;
}

int line_of(const std::string& text, size_t pos) { return 1 + int(std::count(text.begin(), text.begin() + pos, '\n')); }

const std::map<std::string, unsigned> register_numbers = {
    {"at", 1},  {"v0", 2},  {"v1", 3},  {"a0", 4},  {"a1", 5},  {"a2", 6},  {"a3", 7},  {"t0", 8},
    {"t1", 9},  {"t2", 10}, {"t3", 11}, {"t4", 12}, {"t5", 13}, {"t6", 14}, {"t7", 15}, {"s0", 16},
    {"s1", 17}, {"s2", 18}, {"s3", 19}, {"s4", 20}, {"s5", 21}, {"s6", 22}, {"s7", 23}, {"t8", 24},
    {"t9", 25}, {"k0", 26}, {"k1", 27}, {"gp", 28}, {"fp", 30}, {"ra", 31},
};

struct Entry {
    std::string name;
    std::string where;
};

// A row of the routine map: an entry and the routine whose code it enters.
struct Row {
    unsigned long address;
    unsigned long owner;
    std::string name;
};

struct Site {
    unsigned long caller;
    unsigned long callee;  // 0: through a register
    unsigned long address;
    bool chosen;
    std::string where;
};

struct FrameDecl {
    unsigned long routine;
    std::string symbol;
    bool chosen;
    unsigned long size;
    std::vector<std::pair<unsigned, unsigned long>> slots;
    std::string where;
};

struct Source {
    std::string path;
    std::string text;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out_path;
    std::string names_path;
    std::string symbol = "game_functions";
    unsigned long load = 0, size = 0, digest = 0, entry = 0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--out") out_path = next();
        else if (a == "--load") load = parse_number(next());
        else if (a == "--size") size = parse_number(next());
        else if (a == "--digest") digest = parse_number(next());
        else if (a == "--entry") entry = parse_number(next());
        else if (a == "--names") names_path = next();
        else if (a == "--symbol") symbol = next();
        else paths.push_back(a);
    }
    if (out_path.empty()) fail("no --out");

    const std::string addr_re = "(0x[0-9a-fA-F]+)";
    const std::regex fn_re("\\bMIPS_FN\\(\\s*" + addr_re + "\\s*,\\s*(\\w+)\\s*\\)");
    const std::regex alias_re("\\bMIPS_ALIAS\\(\\s*" + addr_re + "\\s*,\\s*(\\w+)\\s*\\)");
    const std::regex define_re("#\\s*define\\s+\\w+\\(\\s*X\\s*,\\s*Y\\s*\\)([^\\n]*)");
    const std::regex label_re("\\b([XY])\\(\\s*(\\w+)\\s*,\\s*" + addr_re + "\\s*\\)");
    const std::regex strict_addr("0x[0-9a-f]{8}");
    const std::regex chosen_arg("CHOSEN\\(\\s*(0x[0-9a-f]{8})\\s*\\)");
    const std::regex call_re("(?:\\bCALL|(?:\\bkit::|[^\\w:])call|\\bcall_reg|\\bbios_call|\\bclass_call)\\s*\\(");
    const std::regex frame_re("\\b(FRAME|FRAME_CHOSEN)\\s*\\(");
    const std::regex function_re("\\bvoid\\s+(\\w+)\\s*\\(\\s*CpuContext\\s*\\*\\s*ctx\\s*[,)]");
    const std::regex any_number("0x[0-9a-fA-F]+");
    const std::regex chosen_elsewhere("\\b(CHOSEN|NAMED)_(?:CALL\\(\\s*(\\w+)\\s*,|REG\\()\\s*(0x[0-9a-f]{8})\\s*\\)");
    const std::regex chosen_word("\\bCHOSEN\\s*\\(");
    const std::regex alias_name_re("(\\w+)_alias_(0x[0-9a-f]{8})");

    std::vector<Source> sources;
    for (const std::string& path : paths) sources.push_back({path, prepare(read_file(path))});

    // ---- Entries ----
    std::map<unsigned long, Entry> entries;
    std::set<std::string> declared;
    std::map<std::string, unsigned long> routine_address;     // MIPS_FN name -> address
    std::map<unsigned long, unsigned long> label_owner;       // label address -> owner name's address, filled below
    std::vector<std::pair<unsigned long, std::string>> labels;  // label address, owner name
    auto check_address = [&](const std::string& addr_text, const std::string& where) {
        if (!std::regex_match(addr_text, strict_addr))
            fail(where + ": address " + addr_text + " must be 0x and eight lower-case hex digits");
        unsigned long addr = parse_number(addr_text);
        if ((addr & 0xFFE00003ul) != 0x80000000ul) fail(where + ": " + addr_text + " is not a KSEG0 RAM word address");
        return addr;
    };
    auto add = [&](const std::string& addr_text, const std::string& name, const std::string& where) {
        unsigned long addr = check_address(addr_text, where);
        auto [it, inserted] = entries.emplace(addr, Entry{name, where});
        if (!inserted) fail(where + ": address " + addr_text + " already given to " + it->second.name + " (" + it->second.where + ")");
    };

    for (const Source& src : sources) {
        const std::string& text = src.text;
        for (std::sregex_iterator it(text.begin(), text.end(), fn_re), end; it != end; ++it) {
            add((*it)[1], (*it)[2], src.path);
            declared.insert((*it)[2]);
            routine_address[(*it)[2]] = parse_number((*it)[1]);
        }
        for (std::sregex_iterator it(text.begin(), text.end(), alias_re), end; it != end; ++it)
            add((*it)[1], (*it)[2], src.path);
        for (std::sregex_iterator it(text.begin(), text.end(), define_re), end; it != end; ++it) {
            std::string body = (*it)[1];
            for (std::sregex_iterator c(body.begin(), body.end(), label_re), cend; c != cend; ++c) {
                labels.push_back({parse_number((*c)[3]), (*c)[2]});
                if ((*c)[1] != "X") continue;
                std::string name = std::string((*c)[2]) + "_at_" + std::string((*c)[3]);
                add((*c)[3], name, src.path);
                declared.insert(name);
            }
        }
    }

    // ---- The routine map: the names table, else the entries themselves ----
    std::vector<Row> rows;
    if (!names_path.empty()) {
        std::istringstream in(read_file(names_path));
        std::string line;
        std::set<unsigned long> listed;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind("address", 0) == 0) continue;
            std::vector<std::string> cols;
            std::stringstream ls(line);
            for (std::string col; std::getline(ls, col, '\t');) cols.push_back(trim(col));
            if (cols.size() < 3) fail(names_path + ": short row: " + line);
            unsigned long addr = parse_number(cols[0]);
            unsigned long owner = cols.size() > 3 && !cols[3].empty() ? parse_number(cols[3]) : addr;
            rows.push_back({addr, owner, cols[1]});
            listed.insert(addr);
        }
        for (const auto& [addr, e] : entries)
            if (!listed.count(addr)) fail(e.where + ": " + hex(addr) + " (" + e.name + ") is no entry of the names table");
    } else {
        for (const auto& [addr, e] : entries) rows.push_back({addr, addr, e.name});
        for (const auto& [addr, owner_name] : labels) {
            auto o = routine_address.find(owner_name);
            if (o == routine_address.end()) continue;
            for (Row& r : rows)
                if (r.address == addr) r.owner = o->second;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.address < b.address; });
    auto routine_of = [&](unsigned long addr) -> const Row* {
        auto it = std::upper_bound(rows.begin(), rows.end(), addr,
                                   [](unsigned long a, const Row& r) { return a < r.address; });
        if (it == rows.begin()) return nullptr;
        unsigned long owner = std::prev(it)->owner;
        for (const Row& r : rows)
            if (r.address == owner) return &r;
        return nullptr;
    };
    auto routine_end = [&](unsigned long owner) {
        for (const Row& r : rows)
            if (r.address > owner && r.owner != owner) return r.address;
        return load + size;
    };
    auto name_of = [&](unsigned long addr) {
        for (const Row& r : rows)
            if (r.address == addr) return r.name;
        return hex(addr);
    };

    // ---- Return sites and frames ----
    std::map<std::tuple<unsigned long, unsigned long, unsigned long>, Site> sites;  // caller, callee, address
    std::map<unsigned long, std::tuple<unsigned long, unsigned long, unsigned long>> site_key;  // address -> its site
    std::vector<FrameDecl> frames;
    for (const Source& src : sources) {
        const std::string& text = src.text;
        // Which routine each position of the file belongs to, by the natives' definitions.
        std::vector<std::pair<size_t, std::string>> functions;
        for (std::sregex_iterator it(text.begin(), text.end(), function_re), end; it != end; ++it) {
            std::string name = (*it)[1];
            if (name.size() > 5 && name.compare(name.size() - 5, 5, "_body") == 0) name.resize(name.size() - 5);
            functions.push_back({size_t(it->position()), name});
        }
        auto enclosing = [&](size_t pos) -> std::optional<unsigned long> {
            std::string name;
            for (const auto& [at, n] : functions)
                if (at < pos) name = n;
            auto it = routine_address.find(name);
            if (it == routine_address.end()) return std::nullopt;
            return it->second;
        };

        auto add_site = [&](const std::string& where, size_t pos, const std::string& addr_text, unsigned long callee,
                            bool chosen) {
            unsigned long address = check_address(addr_text, where);
            const Row* caller = routine_of(address - 8);
            if (!caller) fail(where + ": return address " + addr_text + " lies before every routine");
            if (auto enc = enclosing(pos); enc && *enc != caller->address)
                fail(where + ": return address " + addr_text + " lies in " + caller->name + " (" + hex(caller->address) +
                     "), but the call is written in " + name_of(*enc));
            auto key = std::make_tuple(caller->address, callee, address);
            auto [s, inserted] = sites.emplace(key, Site{caller->address, callee, address, chosen, where});
            if (!inserted && s->second.chosen != chosen)
                fail(where + ": return address " + addr_text + " is written both chosen and named (" + s->second.where + ")");
            auto [w, fresh] = site_key.emplace(address, key);
            if (!fresh && w->second != key)
                fail(where + ": return address " + addr_text + " already belongs to another call (" + sites[w->second].where + ")");
        };
        size_t chosen_parsed = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), call_re), end; it != end; ++it) {
            std::string head = (*it)[0];
            size_t open = it->position() + it->length() - 1;
            size_t close = 0;
            std::vector<std::string> args = call_arguments(text, open, &close);
            std::string where = src.path + ":" + std::to_string(line_of(text, open));
            std::string ret;
            unsigned long callee = 0;
            if (head.rfind("CALL", 0) == 0) {
                if (args.size() != 2) continue;
                auto r = routine_address.find(args[0]);
                if (r == routine_address.end()) fail(where + ": CALL of " + args[0] + ", which no MIPS_FN declares");
                callee = r->second;
                ret = args[1];
            } else if (head.find("call_reg") != std::string::npos) {
                if (args.size() != 3) continue;
                ret = args[2];
            } else if (head.find("bios_call") != std::string::npos || head.find("class_call") != std::string::npos) {
                if (args.size() != 4) continue;
                ret = args[3];
            } else {
                if (args.size() != 4) continue;
                std::smatch m;
                std::string target = args[1];
                if (std::regex_match(target, m, alias_name_re)) {
                    callee = parse_number(m[2]);
                } else {
                    std::string name = target.size() > 5 && target.substr(target.size() - 5) == "_addr"
                                           ? target.substr(0, target.size() - 5)
                                           : target;
                    auto r = routine_address.find(name);
                    if (r == routine_address.end()) continue;
                    callee = r->second;
                }
                ret = args[3];
            }
            std::smatch m;
            bool chosen = std::regex_match(ret, m, chosen_arg);
            std::string addr_text = chosen ? std::string(m[1]) : ret;
            if (!chosen && !std::regex_match(addr_text, any_number)) continue;  // not a site
            if (chosen) chosen_parsed++;
            add_site(where, open, addr_text, callee, chosen);
        }
        // Return addresses handed to a helper that makes the call.
        for (std::sregex_iterator it(text.begin(), text.end(), chosen_elsewhere), end; it != end; ++it) {
            size_t at = it->position();
            std::string where = src.path + ":" + std::to_string(line_of(text, at));
            unsigned long callee = 0;
            if ((*it)[2].matched) {
                auto r = routine_address.find((*it)[2]);
                if (r == routine_address.end())
                    fail(where + ": " + std::string((*it)[1]) + "_CALL of " + std::string((*it)[2]) + ", which no MIPS_FN declares");
                callee = r->second;
            }
            add_site(where, at, std::string((*it)[3]), callee, (*it)[1] == "CHOSEN");
        }
        size_t chosen_written = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), chosen_word), end; it != end; ++it)
            chosen_written++;
        if (chosen_written != chosen_parsed)
            fail(src.path + ": CHOSEN(...) is written outside a call form (CALL, call, call_reg, bios_call, class_call); a helper that"
                 " makes the call takes CHOSEN_CALL(callee, address) or CHOSEN_REG(address)");

        for (std::sregex_iterator it(text.begin(), text.end(), frame_re), end; it != end; ++it) {
            size_t open = it->position() + it->length() - 1;
            size_t close = 0;
            std::vector<std::string> args = call_arguments(text, open, &close);
            std::string where = src.path + ":" + std::to_string(line_of(text, open));
            if (args.size() < 2 || args.size() % 2 != 0) fail(where + ": a frame is FRAME(routine, size, reg, offset, ...)");
            auto r = routine_address.find(args[0]);
            if (r == routine_address.end()) fail(where + ": frame of " + args[0] + ", which no MIPS_FN declares");
            FrameDecl f{r->second, args[0] + "_frame", (*it)[1] == "FRAME_CHOSEN", parse_number(args[1]), {}, where};
            for (size_t k = 2; k < args.size(); k += 2) {
                auto reg = register_numbers.find(args[k]);
                if (reg == register_numbers.end()) fail(where + ": " + args[k] + " is not a register name");
                f.slots.push_back({reg->second, parse_number(args[k + 1])});
            }
            for (const FrameDecl& g : frames)
                if (g.routine == f.routine) fail(where + ": a second frame for " + args[0] + " (" + g.where + ")");
            frames.push_back(f);
        }
    }
    std::sort(frames.begin(), frames.end(), [](const FrameDecl& a, const FrameDecl& b) { return a.routine < b.routine; });
    std::set<unsigned long> callers;
    for (const auto& [key, s] : sites) callers.insert(s.caller);

    // ---- Output ----
    std::ostringstream o;
    char buf[64];
    o << "// Generated by fntable_gen from the game's sources. Do not edit.\n";
    o << "#include \"runtime/function_table.h\"\n#include \"runtime/kit.h\"\n\n";
    for (const auto& name : declared) o << "void " << name << "(CpuContext*);\n";
    for (const FrameDecl& f : frames)
        if (f.chosen) o << "extern Frame " << f.symbol << ";\n";
    o << "\nnamespace {\nconst FunctionTableEntry entries[] = {\n";
    for (const auto& [addr, e] : entries) {
        std::snprintf(buf, sizeof buf, "0x%08lXu", addr);
        o << "    {" << buf << ", 0, &" << e.name << "},\n";
    }
    if (entries.empty()) o << "    {0, 0, nullptr},\n";
    o << "};\n\nconst char* const names[] = {\n";
    for (const auto& [addr, e] : entries) o << "    \"" << e.name << "\",\n";
    if (entries.empty()) o << "    nullptr,\n";
    o << "};\n\nconst SiteCaller callers[] = {\n";
    for (unsigned long c : callers)
        o << "    {" << hex(c) << "u, " << hex(routine_end(c)) << "u, \"" << name_of(c) << "\"},\n";
    if (callers.empty()) o << "    {0, 0, nullptr},\n";
    o << "};\n\nconst ReturnSite sites[] = {\n";
    for (const auto& [key, s] : sites) {
        o << "    {" << hex(s.caller) << "u, " << hex(s.callee) << "u, " << hex(s.address) << "u, ";
        if (s.chosen) o << "&kit::chosen_return<" << hex(s.address) << "u>},\n";
        else o << "nullptr},\n";
    }
    if (sites.empty()) o << "    {0, 0, 0, nullptr},\n";
    o << "};\n\nconst FrameSite frames[] = {\n";
    for (const FrameDecl& f : frames) {
        o << "    {" << hex(f.routine) << "u, " << hex(routine_end(f.routine)) << "u, \"" << name_of(f.routine) << "\", "
          << (f.chosen ? "&" + f.symbol : std::string("nullptr")) << ", {" << f.size << ", " << f.slots.size() << ", {";
        for (const auto& [reg, off] : f.slots) o << "{" << reg << ", " << off << "}, ";
        o << "}}},\n";
    }
    if (frames.empty()) o << "    {0, 0, nullptr, nullptr, {}},\n";
    o << "};\n\nconst CodeSites code_sites = {callers, " << callers.size() << "u, sites, " << sites.size() << "u, frames, "
      << frames.size() << "u};\n}  // namespace\n\n";
    o << "extern const FunctionTable " << symbol << " = {entries, {" << entries.size() << "u, " << load << "u, " << size
      << "u, " << digest << "u}, " << entry << "u, names, &code_sites};\n";

    std::string result = o.str();
    // Leave the file alone when nothing changed, so nothing rebuilds.
    std::ifstream existing(out_path, std::ios::binary);
    if (existing) {
        std::stringstream ss;
        ss << existing.rdbuf();
        if (ss.str() == result) return 0;
    }
    std::ofstream f(out_path, std::ios::binary | std::ios::trunc);
    if (!f || !(f << result)) fail("cannot write " + out_path);
    return 0;
}
