#pragma once

#include "TestEnvironment.h"
#include "input/KeyManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Every test starts without a per-user folder, so "keyconfig.txt" is missing unless the test
// writes one, and a key manager that saves at destruction cannot leak into the next test.
class KeyConfigFixture : public testing::Test {
protected:
    void SetUp() override { removeUserFolder(); }
    void TearDown() override { removeUserFolder(); }

    static std::filesystem::path userFolder() { return TestEnvironment::userFolder(); }
    static std::filesystem::path configFile() { return userFolder() / "keyconfig.txt"; }

    // Writes the bytes as they are (add the byte-order mark yourself when wanted).
    static void writeRaw(const std::string& bytes) {
        std::filesystem::create_directories(userFolder());
        std::ofstream out(configFile(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static void writeConfig(const std::string& text) { writeRaw("\xEF\xBB\xBF" + text); }

    static std::string readRaw() {
        std::ifstream in(configFile(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    static void removeUserFolder() {
        std::error_code ignored;
        std::filesystem::permissions(userFolder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(userFolder(), ignored);
    }
};
