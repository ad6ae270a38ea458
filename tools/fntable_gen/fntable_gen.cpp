// Build step: collects the MIPS entries declared in the game's sources and
// writes the function table as a C++ source file.
//
//   fntable_gen --out FILE --load ADDR --size N --digest D --entry ADDR SOURCES...
//
// Markers it reads:
//   MIPS_FN(0x80030d74, game_main)            a routine and its native
//   MIPS_ALIAS(0x8002bca0, empty_method)      a further address of a shared native
//   #define owner_LABELS(X, Y) X(owner, 0x...) an entry copy, native owner_at_0x...
//                              Y(owner, 0x...) a label without an entry copy (skipped)
// Addresses are written 0x and eight lower-case hex digits. The build fails on
// an address given twice or on an address that is no word-aligned KSEG0 RAM address.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string where;
};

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

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) fail("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Joins backslash-continued lines so a #define's items sit on one line.
std::string join_continuations(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back(' ');
            i++;
        } else if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            out.push_back(' ');
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_path;
    unsigned long load = 0, size = 0, digest = 0, entry = 0;
    std::vector<std::string> sources;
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
        else sources.push_back(a);
    }
    if (out_path.empty()) fail("no --out");

    const std::string addr_re = "(0x[0-9a-fA-F]+)";
    const std::regex fn_re("MIPS_FN\\(\\s*" + addr_re + "\\s*,\\s*(\\w+)\\s*\\)");
    const std::regex alias_re("MIPS_ALIAS\\(\\s*" + addr_re + "\\s*,\\s*(\\w+)\\s*\\)");
    const std::regex define_re("#\\s*define\\s+\\w+\\(\\s*X\\s*,\\s*Y\\s*\\)([^\\n]*)");
    const std::regex copy_re("\\bX\\(\\s*(\\w+)\\s*,\\s*" + addr_re + "\\s*\\)");
    const std::regex strict_addr("0x[0-9a-f]{8}");

    std::map<unsigned long, Entry> entries;
    std::set<std::string> declared;
    auto add = [&](const std::string& addr_text, const std::string& name, const std::string& where) {
        if (!std::regex_match(addr_text, strict_addr))
            fail(where + ": address " + addr_text + " must be 0x and eight lower-case hex digits");
        unsigned long addr = parse_number(addr_text);
        if ((addr & 0xFFE00003ul) != 0x80000000ul) fail(where + ": " + addr_text + " is not a KSEG0 RAM word address");
        auto [it, inserted] = entries.emplace(addr, Entry{name, where});
        if (!inserted) fail(where + ": address " + addr_text + " already given to " + it->second.name + " (" + it->second.where + ")");
    };

    for (const std::string& path : sources) {
        std::string text = join_continuations(read_file(path));
        // Macro definitions in the kit itself use the marker names with parameters; skip them.
        for (std::sregex_iterator it(text.begin(), text.end(), fn_re), end; it != end; ++it) {
            add((*it)[1], (*it)[2], path);
            declared.insert((*it)[2]);
        }
        for (std::sregex_iterator it(text.begin(), text.end(), alias_re), end; it != end; ++it)
            add((*it)[1], (*it)[2], path);
        for (std::sregex_iterator it(text.begin(), text.end(), define_re), end; it != end; ++it) {
            std::string body = (*it)[1];
            for (std::sregex_iterator c(body.begin(), body.end(), copy_re), cend; c != cend; ++c) {
                std::string name = std::string((*c)[1]) + "_at_" + std::string((*c)[2]);
                add((*c)[2], name, path);
                declared.insert(name);
            }
        }
    }

    std::ostringstream o;
    o << "// Generated by fntable_gen from the game's sources. Do not edit.\n";
    o << "#include \"runtime/function_table.h\"\n\n";
    for (const auto& name : declared) o << "void " << name << "(CpuContext*);\n";
    o << "\nnamespace {\nconst FunctionTableEntry entries[] = {\n";
    char buf[32];
    for (const auto& [addr, e] : entries) {
        std::snprintf(buf, sizeof buf, "0x%08lXu", addr);
        o << "    {" << buf << ", 0, &" << e.name << "},\n";
    }
    if (entries.empty()) o << "    {0, 0, nullptr},\n";
    o << "};\n}  // namespace\n\n";
    o << "extern const FunctionTable game_functions = {entries, {" << entries.size() << "u, " << load << "u, " << size
      << "u, " << digest << "u}, " << entry << "u};\n";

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
