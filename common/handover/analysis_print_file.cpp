#include "common/handover/analysis_print_file.h"

namespace handover {

namespace {

// A spectrum or a time result of the longest record, with room to spare.
constexpr std::int64_t kMaxAnalysisFileBytes = std::int64_t(4) << 30;

bool readHead(FieldReader& r, AnalysisPrint& d) {
    auto title = r.text(AnalysisPrint::kTitleField);
    auto number = r.integer();
    auto hang = r.integer();
    auto lie = r.integer();
    auto samples = r.integer();
    auto x0 = r.real();
    auto dx = r.real();
    if (!title || !number || !hang || !lie || !samples || !x0 || !dx) return false;
    if (*number < 0 || *number > AnalysisPrint::kMaxCurves) return false;
    if (*hang < 0 || *hang > AnalysisPrint::kMaxRows) return false;
    if (*lie < 0 || *lie > AnalysisPrint::kMaxColumns) return false;
    if (*samples < 0) return false;
    d.title = *title;
    d.number = *number;
    d.hang = *hang;
    d.lie = *lie;
    d.sampleLength = *samples;
    d.xInitial = *x0;
    d.xStep = *dx;
    return true;
}

void readTail(FieldReader& r, AnalysisPrint& d) {
    for (int row = 0; row < d.hang; ++row) {
        for (int column = 0; column < d.lie; ++column) {
            auto t = r.text(AnalysisPrint::kTableField);
            if (!t) return;
            d.tableItem[std::size_t(row)][std::size_t(column)] = *t;
        }
    }
    auto rise = r.integer();
    if (!rise) return;
    d.yRise = *rise;
    for (std::string* label : {&d.xTop, &d.xBottom}) {
        auto t = r.text(AnalysisPrint::kLabelField);
        if (!t) return;
        *label = *t;
    }
    for (double* v : {&d.xmin, &d.xmax, &d.ymin, &d.ymax}) {
        auto x = r.real();
        if (!x) return;
        *v = *x;
    }
    auto exponent = r.integer();
    if (!exponent) return;
    d.yunits = *exponent;
    auto name = r.text(AnalysisPrint::kAxisNameField);
    if (!name) return;
    d.ylabel = *name;
    if (auto left = r.text(AnalysisPrint::kLabelField)) d.yLeft = *left;
}

}  // namespace

std::optional<AnalysisPrint> parseAnalysisPrint(std::string_view bytes) {
    FieldReader r(bytes);
    AnalysisPrint d;
    if (!readHead(r, d)) return std::nullopt;
    auto y = r.samples(std::size_t(d.sampleLength), std::size_t(d.number));
    if (!y) return std::nullopt;
    d.y = std::move(*y);
    readTail(r, d);
    return d;
}

AnalysisPrintLoad loadAnalysisPrint(const std::string& path) {
    return loadHandover<AnalysisPrint>(path, kMaxAnalysisFileBytes, parseAnalysisPrint);
}

}  // namespace handover
