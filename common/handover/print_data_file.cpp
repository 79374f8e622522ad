/*
 * Builds the bytes of print.txt from a record's header, samples, features, unit labels and graph
 * views, and parses such a file back for the report programs. The writer always emits three
 * channels, while the reader takes one to four through parseHeadSamplesTail. Its readHead fills
 * the counts that the sample block needs, and readTail then fills the tables, names, graph lines
 * and type lines until a token fails. Both sides depend on every field being one token in a fixed
 * order.
 */
#include "common/handover/print_data_file.h"

#include <algorithm>
#include <utility>

#include "platform/text/text.h"

namespace handover {

namespace {

using text::cformat;

// A text field of the header as one token, its bytes as stored (GBK where not ASCII).
std::string fieldToken(std::string field) { return oneToken(std::move(field), kEmptyFieldToken); }

// Feature row `row` of channel c, taken from column c of that channel's own feature record.
double metric(const waveform::RecordFeatures& f, int row, int c) {
    return f.p_eigenvalue[std::size_t(c)]->at(row, c);
}

// The float arithmetic of the header fields, as the report columns have always shown it.
double secondsOfStart(const waveform::FileHead& head) {
    // Start index over rate in float, then widened: start 500 at rate 1000 gives 0.5 s, which is
    // added to the peak time.
    return double(float(head.start) / head.rate);
}

void appendVelocityLine(std::string& out, const waveform::FileHead& head,
                        const waveform::RecordFeatures& f, int c) {
    const float sensitivity = head.sensitivity[c];
    out += cformat("%.4f%s\t", metric(f, waveform::kEigenPeak, c), "cm/s");
    out += cformat("%.3f%s\t", metric(f, waveform::kEigenPeakTime, c) + secondsOfStart(head), "s");
    out += cformat("%.1f%s\t", metric(f, waveform::kEigenHalfWave, c), "Hz");
    out += cformat("%.3f%s\t", double(100.0f * sensitivity), "V/m/s");
    out += cformat("%.3f%s\t", double(head.fullScale[c] / sensitivity), "cm/s");
    out += cformat("%.1f%s\t", metric(f, waveform::kEigenMainFreq, c), "Hz");
}

void appendOtherLine(std::string& out, const waveform::FileHead& head,
                     const waveform::RecordFeatures& f, const UnitLabels& labels, int c) {
    // A unit without prefixed forms (a velocity in cm/s) is never rescaled.
    const int k = waveform::takesPrefix(labels)
                      ? std::clamp(f.p_eigenunit[std::size_t(c)].at(1, c), 0, 2)
                      : 0;
    double scale = 1.0;
    // The scale is 1000^k, so k = 2 writes a peak of 0.0000123 as 12.3000 followed by the k = 2
    // label.
    for (int i = 0; i < k; ++i) scale *= 1000.0;
    const std::string& label = labels[std::size_t(k)];
    out += cformat("%.4f", scale * metric(f, waveform::kEigenPeak, c)) + text::toGbk(label) + "\t";
    out += cformat("%.3f%s\t", metric(f, waveform::kEigenPeakTime, c) + secondsOfStart(head), "s");
    out += cformat("%.2f%s\t", metric(f, waveform::kEigenHalfWave, c), "Hz");
    out += cformat("%.4f%s\t", double(head.sensitivity[c]), "V/g");
    out += cformat("%.4f%s\t", double(head.fullScale[c]), "V");
    out += cformat("%.2f%s\t", metric(f, waveform::kEigenMainFreq, c), "Hz");
}

}  // namespace

std::optional<std::string> printDataBytes(const waveform::FileHead& head,
                                          const waveform::ChannelArrays& ch,
                                          const waveform::RecordFeatures& features,
                                          const PrintUnitLabels& units,
                                          const PrintGraphViews& views) {
    // A negative count or a short channel array writes nothing, so the sample block always matches
    // its count line.
    if (head.samples < 0) return std::nullopt;
    const std::size_t n = std::size_t(head.samples);
    for (int c = 0; c < 3; ++c) {
        if (ch[std::size_t(c)].size() < n) return std::nullopt;
    }

    std::string out;
    out.reserve(n * 34 + 1024);
    out += fieldToken(waveform::fieldText(head.instrument)) + "\n";
    out += fieldToken(waveform::fieldText(head.name)) + "\n";
    out += fieldToken(waveform::fieldText(head.timeText)) + "\n";
    out += cformat("%d\n", 3);
    // The unit lines are always "cm/s", whatever the channels' type codes are.
    for (int c = 0; c < 3; ++c) out += "cm/s\n";
    out += cformat("%d\t", head.samples);
    out += cformat("%f\t", double(head.rate));
    out += cformat("%d\n", head.start);
    // Channels are written side by side on each line, the order in which FieldReader::samples
    // reads them back.
    for (std::size_t j = 0; j < n; ++j) {
        for (int c = 0; c < 3; ++c) out += cformat("%f\t", ch[std::size_t(c)][j]);
        out += "\n";
    }
    out += "\n";

    // Channel 0's type code chooses the feature layout for all three lines.
    const bool velocity = head.typeCodes[0] == '0';
    for (int c = 0; c < 3; ++c) {
        if (velocity) {
            appendVelocityLine(out, head, features, c);
        } else {
            appendOtherLine(out, head, features, units[std::size_t(c)], c);
        }
        // Each feature line ends with a line break and a tab; the reader splits on white space, so
        // the tab does not shift any token.
        out += "\n\t";
    }
    out += "\n";
    out += text::toGbk("径向(X)  切向(Y)  垂向(Z) ");
    out += "\n";
    for (const PrintGraphView& v : views) {
        out += cformat("%f\t%f\t%f\t%f\t%d\t", v.xmin, v.xmax, v.ymin, v.ymax, v.exponent);
        out += text::toGbk(v.name) + "\n";
    }
    for (int c = 0; c < 3; ++c) {
        // The type code is a single byte; readTail refuses a code token of any other length.
        out += head.typeCodes[c];
        out += cformat("\t%lf\t%lf\n", metric(features, waveform::kEigenPeak, c),
                       metric(features, waveform::kEigenHalfWave, c));
    }
    return out;
}

}  // namespace handover

namespace handover {

namespace {

// Far more than any record Corvane can hold: 13 million samples of three channels.
constexpr std::int64_t kMaxPrintFileBytes = std::int64_t(4) << 30;

// A false return makes parseHeadSamplesTail refuse the whole file.
bool readHead(FieldReader& r, PrintData& d) {
    auto instrument = r.gbkText(PrintData::kInstrumentField);
    auto name = r.text(PrintData::kFileNameField);
    auto time = r.text(PrintData::kTimeField);
    auto number = r.integer();
    if (!instrument || !name || !time || !number) return false;
    if (*number < 1 || *number > kMaxPrintChannels) return false;
    d.instrumentName = text::fromGbk(*instrument);
    d.fileName = *name;
    d.acquisitionTime = *time;
    d.number = *number;
    for (int i = 0; i < d.number; ++i) {
        auto unit = r.text(PrintData::kUnitField);
        if (!unit) return false;
        d.sensitivityCoefficien.push_back(*unit);
    }
    auto samples = r.integer();
    auto rate = r.real();
    auto start = r.integer();
    // The sample count may be zero but not negative; a zero or negative rate is refused.
    if (!samples || !rate || !start || *samples < 0 || !(*rate > 0.0)) return false;
    d.sampleLength = *samples;
    d.samplingRate = *rate;
    d.delayPoint = *start;
    // The testType of the instrument number's raw bytes; an instrument number shorter than
    // four characters has its terminating zero there.
    const int fourth = instrument->size() > 3 ? static_cast<unsigned char>((*instrument)[3]) : 0;
    // Example: instrument "ab1x" with two channels gives testType '1' - '0' = 1, a separate last
    // table; a three-byte instrument gives 0 - '0' = -48, which separates nothing.
    d.testType = d.number == 3 ? 4 : fourth - '0';
    return true;
}

// The lines after the samples, up to the first token that is not what its line needs.
void readTail(FieldReader& r, PrintData& d) {
    const int n = d.number;
    auto features = [&](std::string* cells) {
        for (int k = 1; k <= 6; ++k) {
            auto t = r.text(PrintData::kTableField);
            if (!t) return false;
            cells[k] = *t;
        }
        return true;
    };
    // Channels 0 to n-2 go to rows 1 to n-1; the last channel is placed next.
    for (int i = 0; i < n - 1; ++i) {
        if (!features(d.tableItem[std::size_t(1 + i)].data())) return;
    }
    // With four channels and testType 0, the last channel's features go to row 1 of tableItem1;
    // otherwise they go to row n of tableItem.
    std::string* last =
        d.separateLastTable() ? d.tableItem1[1].data() : d.tableItem[std::size_t(n)].data();
    if (!features(last)) return;
    for (int i = 0; i < n; ++i) {
        auto t = r.text(PrintData::kNameField);
        if (!t) return;
        d.CHName[std::size_t(i)] = *t;
    }
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        // Each graph line holds four limits, the integer exponent and then the y-axis name; a
        // failing token stops the tail and leaves later fields at their defaults.
        for (double* v : {&d.xmin[i], &d.xmax[i], &d.ymin[i], &d.ymax[i]}) {
            auto x = r.real();
            if (!x) return;
            *v = *x;
        }
        auto exponent = r.integer();
        if (!exponent) return;
        d.yunits[i] = *exponent;
        auto label = r.text(PrintData::kLabelField);
        if (!label) return;
        d.ylabel[i] = *label;
    }
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        // One character: the channel's type code.
        auto code = r.gbkText(3);
        // gbkText(3) keeps at most two bytes, so a longer code is cut to two and refused here, as
        // is an empty one.
        if (!code || code->size() != 1) return;
        d.unit1[i] = (*code)[0];
        auto peak = r.real();
        if (!peak) return;
        d.maxabs[i] = *peak;
        auto frequency = r.real();
        if (!frequency) return;
        d.frehalf[i] = *frequency;
    }
}

}  // namespace

std::optional<PrintData> parsePrintData(std::string_view bytes) {
    return parseHeadSamplesTail<PrintData>(bytes, readHead, readTail);
}

PrintDataLoad loadPrintData(const std::string& path) {
    // Reads at most 4 GiB of the file before parsing; a refused parse keeps the defaults with the
    // outcome Refused.
    return loadHandover<PrintData>(path, kMaxPrintFileBytes, parsePrintData);
}

}  // namespace handover
