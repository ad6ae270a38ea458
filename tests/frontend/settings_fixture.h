// Settings tests share one settings file per test process (VELD_SETTINGS points
// into a private temporary folder) and put every setting back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

// The settings file this test process uses.
const std::string& test_settings_file();
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& text);

// Restores the settings, the binding sets and the derived values at the end of each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
