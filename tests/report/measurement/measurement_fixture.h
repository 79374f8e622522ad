#pragma once
// The reader golden files as the measurement report's input, and main-panel fields for them.
#include <string>

#include "common/handover/print_data_file.h"
#include "report/measurement/main_panel_fields.h"
#include "tests/support/files.h"

namespace measurement_test {

inline std::string goldenPath(const std::string& name) {
    return std::string(BV_READER_GOLDEN) + "/" + name;
}

// A golden print file, read (the test fails when it cannot be).
inline handover::PrintData golden(const std::string& name) {
    auto d = handover::parsePrintData(bvtest::readBytes(goldenPath(name)));
    EXPECT_TRUE(d) << name;
    return d.value_or(handover::PrintData{});
}

// The start-up fields with a header and free texts filled in.
inline report::measurement::MainPanelFields fields(const handover::PrintData& d) {
    auto f = report::measurement::startupFields(d, handover::ReportInfo{"T", "D", "P", "L"});
    f.freeText = {"f1", "f2", "f3", "f4", "f5", "f6"};
    return f;
}

}  // namespace measurement_test
