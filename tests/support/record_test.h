#pragma once
// Fixture of the record tests: a fresh folder per test with a recording prompt installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prompt/prompt.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace waveform::testing {

#ifdef BV_WAVEFORM_FIXTURES
using bvtest::fixture;
#endif
using bvtest::readBytes;
using bvtest::writeBytes;

class RecordTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return folder_.file(name); }
    std::vector<std::string> messages() const { return prompt_.messages(); }
    // Names in the folder (to see that no temporary file is left behind).
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_.dir()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    bvtest::TempFolder folder_{"bv_record"};
    prompt::RecordingPrompt prompt_;
    prompt::ScopedPrompt scoped_{prompt_};
};

}  // namespace waveform::testing
