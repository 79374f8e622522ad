// Every hand-over reader against a FIFO in place of its file: refused at once, as a file
// that cannot be read, never waiting for a writer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/handover/analysis_print_file.h"
#include "common/handover/assessment_input_file.h"
#include "common/handover/ip_handover_file.h"
#include "common/handover/print_data_file.h"
#include "common/handover/recorder_list_file.h"
#include "common/handover/report_info_file.h"
#include "tests/common/handover/handover_fixture.h"
#include "tests/support/fifo.h"

using namespace handover;

namespace {

TEST(HandoverReaders, RefuseAFifoAtOnce) {
    handover_test::TempFolder dir;
    const std::string print = dir.file("print.txt"), anaprint = dir.file("anaprint.txt"),
                      report = dir.file("report.txt"), noise = dir.file(kAssessmentInputFile),
                      ip = dir.file("IP.ZQ"), devices = dir.file("device_congif");
    ReadOutcome printRead = ReadOutcome::Read, anaprintRead = ReadOutcome::Read;
    bool reportRead = true, noiseRead = true, ipRead = true, devicesRead = true;
    const std::vector<bvtest::FifoReader> readers = {
        {"print.txt", print, [&] { printRead = loadPrintData(print).outcome; }},
        {"anaprint.txt", anaprint, [&] { anaprintRead = loadAnalysisPrint(anaprint).outcome; }},
        {"report.txt", report, [&] { reportRead = loadReportInfo(report).has_value(); }},
        {"noise.ini", noise, [&] { noiseRead = readMurrentInputFile(noise).has_value(); }},
        {"IP.ZQ", ip, [&] { ipRead = readIpHandoverFile(ip).has_value(); }},
        {"device_congif", devices, [&] { devicesRead = readRecorderList(devices).has_value(); }},
    };
    for (const auto& r : readers) bvtest::makeFifo(r.fifo);
    EXPECT_EQ(bvtest::readersThatBlocked(readers), std::vector<std::string>{});
    // The outcome of a file that is not there: the programs show their missing-file message.
    EXPECT_EQ(printRead, ReadOutcome::Missing);
    EXPECT_EQ(anaprintRead, ReadOutcome::Missing);
    EXPECT_FALSE(reportRead);
    EXPECT_FALSE(noiseRead);
    EXPECT_FALSE(ipRead);
    EXPECT_FALSE(devicesRead);
}

}  // namespace
