/*
 * Turns the table of a range prediction into GBK text and writes it whole to a file, refusing with
 * the path when the file cannot be created.
 */
#include "peldrin/prediction_list_file.h"

#include "peldrin/sample_list_file.h"
#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace peldrin {

std::string predictionListBytes(const PredictionTable* table) {
    std::string out = text::toGbk("       Peldrin数据列表\n");
    // With no table, as for a single-point prediction, the bytes are the title line alone, without
    // the column header.
    if (!table) return out;
    out += text::cformat("%10s%15s%15s\n", text::toGbk("药量Q(kg)").c_str(),
                         text::toGbk("距离R(m)").c_str(), text::toGbk("振速V(cm/s)").c_str());
    // One row per table index, with Q and R from the table's accessors and V from its array, each
    // right-aligned to the header's widths of 10, 15 and 15.
    for (int i = 0; i < kTableRows; ++i)
        out += text::cformat("%10.3f%15.3f%15.3f\n", table->Q(i), table->R(i),
                             table->V[std::size_t(i)]);
    return out;
}

Refused writePredictionListFile(const std::string& path, const PredictionTable* table) {
    if (!files::writeWholeFile(path, predictionListBytes(table)))
        return Refusal{kTitleNotice, kMsgCannotCreate + path};
    return std::nullopt;
}

}  // namespace peldrin
