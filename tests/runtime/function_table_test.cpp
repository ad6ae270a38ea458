// The build step that collects MIPS entries from the game's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/function_table.h"
#include "tests/support/machine.h"

namespace {

std::string generate(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                     int* status, std::string* log = nullptr) {
    std::string args;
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
    EXPECT_NE(table.find("{entries, {6u, 2147549184u, 1017856u, 4660u}, 2148032924u}"), std::string::npos) << table;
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

TEST(FunctionTable, FnvDigestOfKnownText) {
    const u8 text[] = {'a'};
    EXPECT_EQ(fnv1a32(text, 1), 0xE40C292Cu);
    EXPECT_EQ(fnv1a32(nullptr, 0), 0x811C9DC5u);
}
