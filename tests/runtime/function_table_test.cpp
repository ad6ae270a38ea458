// The build step that collects MIPS entries from the game's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/function_table.h"
#include "tests/support/machine.h"

namespace {

std::string generate(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                     int* status, std::string* log = nullptr, const std::string& names = {}) {
    std::string args;
    if (!names.empty()) {
        std::ofstream(dir + "/names.tsv") << names;
        args += " --names " + dir + "/names.tsv";
    }
    for (const auto& [name, text] : files) {
        std::ofstream(dir + "/" + name) << text;
        args += " " + dir + "/" + name;
    }
    std::string out_file = dir + "/table.cpp";
    std::string out;
    *status = run_command(std::string(CORVANIX_BINARY_DIR) + "/fntable_gen --out " + out_file +
                              " --load 0x80010000 --size 0xF8800 --digest 0x1234 --entry 0x8008619c" + args,
                          &out);
    if (log) *log = out;
    std::ifstream f(out_file);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(FunctionTableGenerator, CollectsFunctionsAliasesAndEntryCopiesSorted) {
    std::string dir = test_temp_dir("fntable");
    int status = 0;
    std::string table = generate(
        dir,
        {{"a.h", "MIPS_FN(0x80030d74, game_main)\nMIPS_FN(0x8008619c, sdk_entry)\n"},
         {"b.h", "MIPS_FN(0x80022894, empty_method)\nMIPS_ALIAS(0x8002bca0, empty_method)\n"
                 "#define front_LABELS(X, Y) \\\n    X(front, 0x80012528) \\\n    Y(front, 0x80014588) X(front, 0x800125b0)\n"}},
        &status);
    ASSERT_EQ(status, 0);
    const char* order[] = {"{0x800125B0u, 0, &front_at_0x800125b0}", "{0x80012528u, 0, &front_at_0x80012528}",
                           "{0x80022894u, 0, &empty_method}", "{0x8002BCA0u, 0, &empty_method}",
                           "{0x80030D74u, 0, &game_main}", "{0x8008619Cu, 0, &sdk_entry}"};
    size_t last = 0;
    for (const char* row : {order[1], order[0], order[2], order[3], order[4], order[5]}) {
        size_t at = table.find(row);
        ASSERT_NE(at, std::string::npos) << row << "\n" << table;
        EXPECT_GT(at, last) << row;
        last = at;
    }
    EXPECT_EQ(table.find("0x80014588"), std::string::npos);  // a label without an entry copy
    EXPECT_NE(table.find("void empty_method(CpuContext*);"), std::string::npos);
    EXPECT_NE(table.find("{entries, {6u, 2147549184u, 1017856u, 4660u}, 2148032924u, names, &code_sites}"),
              std::string::npos)
        << table;
}

TEST(FunctionTableGenerator, RejectsDuplicateAndMalformedAddresses) {
    struct Case {
        std::string source;
        const char* message;
    };
    const Case cases[] = {
        {"MIPS_FN(0x80030d74, a)\nMIPS_FN(0x80030d74, b)\n", "already given to a"},
        {"MIPS_FN(0x80030d74, a)\nMIPS_ALIAS(0x80030d74, a)\n", "already given to a"},
        {"MIPS_FN(0x80030D74, a)\n", "lower-case"},
        {"MIPS_FN(0x1f800000, a)\n", "not a KSEG0 RAM word address"},
        {"MIPS_FN(0x80030d76, a)\n", "not a KSEG0 RAM word address"},
    };
    for (const Case& c : cases) {
        std::string dir = test_temp_dir("fntable_bad");
        int status = 0;
        std::string log;
        generate(dir, {{"x.h", c.source}}, &status, &log);
        EXPECT_NE(status, 0) << c.source;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

namespace {

// Two routines and a shared helper; `outer` owns a jump table whose entry copy
// lies inside it, so its code runs on to `leaf`.
const char* const sites_source =
    "MIPS_FN(0x80020000, outer)\n"
    "MIPS_FN(0x80020100, leaf)\n"
    "MIPS_FN(0x80020200, last)\n"
    "#define outer_LABELS(X, Y) X(outer, 0x80020040)\n"
    "FRAME(outer, 32, ra, 28, s0, 24);\n"
    "FRAME_CHOSEN(leaf, 24, ra, 20);\n"
    "void helper(CpuContext* ctx, u32 ret) { CALL(leaf, ret); }\n"
    "void outer_body(CpuContext* ctx, u32 entry) {\n"
    "    CALL(leaf, 0x80020010);  // named\n"
    "    CALL(leaf, CHOSEN(0x80020020));\n"
    "    if (x) CALL(leaf, CHOSEN(0x80020020));  /* one call written on two paths */\n"
    "    call_reg(ctx, lw(ctx, ctx->r[a0] + 4), CHOSEN(0x80020030));\n"
    "    bios_call(ctx, 0xA0, 0x39, CHOSEN(0x80020050));\n"
    "    bios_call(ctx, 0xB0, 0x08, ctx->r[ra]);  // a stub's jump: no site\n"
    "    class_call(ctx, ctx->r[s0], 1, CHOSEN(0x80020058));\n"
    "    helper(ctx, CHOSEN_CALL(leaf, 0x80020060));\n"
    "}\n"
    "void leaf(CpuContext* ctx) { CALL(last, CHOSEN(0x80020110)); }\n";

}  // namespace

TEST(FunctionTableGenerator, CollectsReturnSitesAndFramesWithTheirCallers) {
    std::string dir = test_temp_dir("fntable_sites");
    int status = 0;
    std::string log;
    std::string table = generate(dir, {{"a.cpp", sites_source}}, &status, &log);
    ASSERT_EQ(status, 0) << log;
    // The caller's code ends at the next entry that is not one of its labels.
    EXPECT_NE(table.find("{0x80020000u, 0x80020100u, \"outer\"}"), std::string::npos) << table;
    EXPECT_NE(table.find("{0x80020100u, 0x80020200u, \"leaf\"}"), std::string::npos) << table;
    const char* rows[] = {
        "{0x80020000u, 0x00000000u, 0x80020030u, &kit::chosen_return<0x80020030u>}",
        "{0x80020000u, 0x00000000u, 0x80020050u, &kit::chosen_return<0x80020050u>}",
        "{0x80020000u, 0x00000000u, 0x80020058u, &kit::chosen_return<0x80020058u>}",
        "{0x80020000u, 0x80020100u, 0x80020010u, nullptr}",
        "{0x80020000u, 0x80020100u, 0x80020020u, &kit::chosen_return<0x80020020u>}",
        "{0x80020000u, 0x80020100u, 0x80020060u, &kit::chosen_return<0x80020060u>}",
        "{0x80020100u, 0x80020200u, 0x80020110u, &kit::chosen_return<0x80020110u>}",
    };
    size_t last = 0;
    for (const char* row : rows) {
        size_t at = table.find(row);
        ASSERT_NE(at, std::string::npos) << row << "\n" << table;
        EXPECT_GT(at, last) << row;
        last = at;
    }
    EXPECT_NE(table.find("sites, 7u, frames, 2u}"), std::string::npos) << table;
    EXPECT_NE(table.find("{0x80020000u, 0x80020100u, \"outer\", nullptr, {32, 2, {{31, 28}, {16, 24}, }}}"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("extern Frame leaf_frame;"), std::string::npos);
    EXPECT_NE(table.find("{0x80020100u, 0x80020200u, \"leaf\", &leaf_frame, {24, 1, {{31, 20}, }}}"),
              std::string::npos)
        << table;
}

TEST(FunctionTableGenerator, RejectsSitesAndFramesItCannotPlace) {
    struct Case {
        std::string source;
        std::string names;
        const char* message;
    };
    const std::string two = "MIPS_FN(0x80020000, outer)\nMIPS_FN(0x80020100, leaf)\n";
    const Case cases[] = {
        {two + "void outer(CpuContext* ctx) { u32 r = CHOSEN(0x80020010); }\n", "", "outside a call form"},
        {two + "void outer(CpuContext* ctx) { CALL(leaf, CHOSEN(0x80020110)); }\n", "", "lies in leaf"},
        {two + "void outer(CpuContext* ctx) { CALL(leaf, 0x80020008); CALL(outer, 0x80020008); }\n", "",
         "already belongs to another call"},
        {two + "void outer(CpuContext* ctx) { CALL(nowhere, 0x80020010); }\n", "", "which no MIPS_FN declares"},
        {two + "FRAME(gone, 24, ra, 20);\n", "", "frame of gone"},
        {two + "FRAME(outer, 24, sp, 20);\n", "", "not a register name"},
        {two, "address\tname\tkind\towner\n0x80020000\touter\tfunction\t\n", "leaf) is no entry of the names table"},
    };
    for (const Case& c : cases) {
        std::string dir = test_temp_dir("fntable_bad_sites");
        int status = 0;
        std::string log;
        generate(dir, {{"x.cpp", c.source}}, &status, &log, c.names);
        EXPECT_NE(status, 0) << c.source;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.source << "\n" << log;
    }
}

TEST(FunctionTable, FnvDigestOfKnownText) {
    const u8 text[] = {'a'};
    EXPECT_EQ(fnv1a32(text, 1), 0xE40C292Cu);
    EXPECT_EQ(fnv1a32(nullptr, 0), 0x811C9DC5u);
}
