// Every native in the game's function table is registered at an address of the
// names table under that address's name; entry copies and resume points run
// the body of the routine the table says owns them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/function_table.h"

namespace {

struct NameRow {
    std::string name;
    std::string kind;
    u32 owner;
};

std::map<u32, NameRow> read_names_table() {
    std::ifstream in(std::string(CORVANIX_SOURCE_DIR) + "/game/names.tsv");
    std::map<u32, NameRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("address", 0) == 0) continue;
        std::stringstream ls(line);
        std::string address, name, kind, owner;
        std::getline(ls, address, '\t');
        std::getline(ls, name, '\t');
        std::getline(ls, kind, '\t');
        std::getline(ls, owner, '\t');
        u32 a = u32(std::stoul(address, nullptr, 16));
        rows[a] = {name, kind, owner.empty() ? a : u32(std::stoul(owner, nullptr, 16))};
    }
    return rows;
}

}  // namespace

TEST(NamesTable, HoldsEveryEntryOfTheGameOnce) {
    std::map<u32, NameRow> rows = read_names_table();
    EXPECT_EQ(rows.size(), 2657u);
    ASSERT_TRUE(rows.count(0x80071a00));
    EXPECT_EQ(rows[0x80071a00].name, "block_clear_tail");
    EXPECT_EQ(rows[0x80086758].kind, "resume point");
    EXPECT_EQ(rows[0x80086758].owner, 0x800866f0u);
}

TEST(NamesTable, EveryNativeIsRegisteredUnderItsAddresssName) {
    std::map<u32, NameRow> rows = read_names_table();
    const FunctionTable& table = game_functions;
    std::map<std::string, u32> first_address;  // a native's own (lowest) address
    for (u32 i = 0; i < table.header.count; i++) first_address.emplace(table.names[i], table.entries[i].address);

    for (u32 i = 0; i < table.header.count; i++) {
        u32 address = table.entries[i].address;
        std::string native = table.names[i];
        auto row = rows.find(address);
        ASSERT_NE(row, rows.end()) << native << " at " << std::hex << address << " is no entry of the game";
        const NameRow& r = row->second;
        if (r.kind == "entry copy" && native == r.name) {
            // A named entry copy (script_loop_continue) is a native of its own
            // that runs its owner's body.
            auto owner = rows.find(r.owner);
            ASSERT_NE(owner, rows.end());
            EXPECT_TRUE(first_address.count(owner->second.name)) << r.name << ": its owner has no native";
        } else if (r.kind == "entry copy") {
            // owner_at_0x80010b0c for the row card_check_step@80010b0c owned by card_check_step.
            size_t at = native.rfind("_at_0x");
            ASSERT_NE(at, std::string::npos) << native << " is registered at the entry copy " << r.name;
            std::string owner = native.substr(0, at);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%s@%08x", owner.c_str(), address);
            EXPECT_EQ(r.name, expected);
            ASSERT_TRUE(first_address.count(owner)) << native << ": its owner " << owner << " has no native";
            EXPECT_EQ(first_address[owner], r.owner) << native << " runs the body of another routine";
        } else {
            EXPECT_EQ(native, r.name) << "at " << std::hex << address;
            if (r.kind == "resume point") {
                auto owner = rows.find(r.owner);
                ASSERT_NE(owner, rows.end());
                EXPECT_TRUE(first_address.count(owner->second.name)) << r.name << ": its owner has no native";
            }
        }
    }
}
