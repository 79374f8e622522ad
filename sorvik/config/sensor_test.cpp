/*
 * Keeps the sensor test's sensitivity table: the channel boxes choose which reading caculate
 * divides by the reference, caculate finds or appends the frequency's row and stores the result in
 * that channel's column, and insertval copies the row, formatted by rowText, into the text lines
 * returns; typeCB and clearCB empty both.
 */
#include "sorvik/config/sensor_test.h"

#include "platform/prompt/prompt.h"
#include "platform/text/text.h"

namespace sorvik::config {

void SensorTest::chk(int on) {
    r1 = on;
    if (r1 == 1) r2 = r3 = 0;
}

void SensorTest::chk2(int on) {
    r2 = on;
    if (r2 == 1) r1 = r3 = 0;
}

void SensorTest::chk3(int on) {
    r3 = on;
    if (r3 == 1) r1 = r2 = 0;
}

std::optional<double> SensorTest::caculate(const SensorReadings& in) {
    if (in.vpp0 == 0.0) {
        prompt::message(kTitleSensor, kMsgNoReference);
        return std::nullopt;
    }
    // Starting at freNumber, a frequency not found appends a row; with all 50 in use that row is
    // kMaxFrequencies and is refused before any field changes.
    int row = freNumber;
    for (int i = 0; i < freNumber; ++i) {
        if (list[static_cast<std::size_t>(i)][0] == in.fre) {  // exactly equal
            row = i;
            break;
        }
    }
    if (row == kMaxFrequencies) {
        prompt::message(kTitleSensor, kMsgTableFull);
        return std::nullopt;
    }
    fre = in.fre;
    // add is set before freNumber grows, marking the appended row until insertval clears it.
    add = row == freNumber ? 1 : 0;
    if (add == 1) ++freNumber;
    index = row;
    auto& r = list[static_cast<std::size_t>(index)];
    r[0] = fre;
    vpp0 = in.vpp0;
    if (r1 == 1) {
        vpp = in.vpp0to2[0];
    } else if (r2 == 1) {
        vpp = in.vpp0to2[1];
    } else if (r3 == 1) {
        vpp = in.vpp0to2[2];
    }
    para = in.para;
    // Example: type 1, vpp 2, fre 10, para 1 and vpp0 4 give 2 x 10 x 1 x 6.2832 / 4 / 9.8, about
    // 3.206.
    const double result = type == 1 ? vpp * fre * para * 6.2832 / vpp0 / 9.8 : vpp * para / vpp0;
    if (r1 == 1) {
        r[1] = result;
    } else if (r2 == 1) {
        r[2] = result;
    } else if (r3 == 1) {
        r[3] = result;
    }
    return result;
}

void SensorTest::insertval() {
    if (freNumber == 0) return;  // nothing calculated yet
    const auto row = static_cast<std::size_t>(index);
    text_[row] = rowText(list[row]);
    add = 0;
}

std::vector<std::string> SensorTest::lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < freNumber; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (!text_[row].empty()) out.push_back(text_[row]);
    }
    return out;
}

void SensorTest::typeCB(int newType) {
    if (newType != 1 && newType != 2) return;
    type = newType;
    clearCB();
}

void SensorTest::clearCB() {
    text_.fill(std::string());
    add = 1;
    index = 0;
    freNumber = 0;
    for (auto& row : list) row.fill(0.0);
}

std::string SensorTest::rowText(const std::array<double, 4>& row) {
    return text::cformat("%5.1f  %15.4f  %15.4f  %15.4f", row[0], row[1], row[2], row[3]);
}

}  // namespace sorvik::config
