/*
 * Helpers shared by the waveform record tests. fixture joins a name to the fixture folder given at
 * build time through BV_WAVEFORM_FIXTURES. readBytes and writeBytes move whole files as raw bytes.
 * RecordTest gives each test its own empty temporary folder and installs a RecordingPrompt for the
 * fixture's lifetime, so a test can check exactly which messages the code under test prompted.
 */
#pragma once
// Helpers of the record tests: a per-test temporary folder, whole-file bytes, fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prompt/prompt.h"

namespace waveform::testing {

inline std::string fixture(const std::string& name) {
    return std::string(BV_WAVEFORM_FIXTURES) + "/" + name;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fresh folder per test, removed afterwards, and a recording prompt installed.
class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // The folder name joins the suite and test names. Slashes, which parameterized gtest names
        // can contain, become underscores so the name stays a single path component.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes running at the same time from sharing a folder.
        // Anything left over from an earlier run is removed before the folder is created afresh.
        dir_ = std::filesystem::temp_directory_path() /
               ("bv_record_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> messages() const { return prompt_.messages(); }
    // Names in the folder (to see that no temporary file is left behind).
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    prompt::RecordingPrompt prompt_;
    // Declared after prompt_, so it is built after the prompt it installs and destroyed before it.
    prompt::ScopedPrompt scoped_{prompt_};
    std::filesystem::path dir_;
};

}  // namespace waveform::testing
