#pragma once
// PredictionListFile: a range prediction saved as text (GBK, LF line ends):
// "       Peldrin数据列表", then the header "%10s%15s%15s" (药量Q(kg), 距离R(m),
// 振速V(cm/s)) and the 51 rows "%10.3f%15.3f%15.3f" of Q, R and V. A single-point
// prediction (no table) writes the first line only. No program reads it back.
#include <string>

#include "peldrin/outcome.h"
#include "peldrin/prediction.h"

namespace peldrin {

// The file for the table of the last range prediction, or for none (nullptr).
std::string predictionListBytes(const PredictionTable* table);

// Written whole through a temporary file; refused (kMsgCannotCreate + the name) when the
// file cannot be created.
Refused writePredictionListFile(const std::string& path, const PredictionTable* table);

}  // namespace peldrin
