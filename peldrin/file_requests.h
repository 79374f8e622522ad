#pragma once
// The file choices of Peldrin's commands: titles, first folders and names and type lists
// (each type list one choice of the dialog's type box, its patterns together).
#include "platform/prompt/prompt.h"

namespace peldrin {

// A waveform file to import (.txt or .dat), shown first in the data folder of the working
// folder as the other waveform dialogs are; only an existing file is taken.
prompt::FileRequest importWaveformRequest(const std::string& workingFolder);
// A sample list file to load (.txt or .bin); only an existing file is taken.
prompt::FileRequest loadListRequest();
// The name to save the sample list under (.txt or .bin); any name is taken, a name without
// an ending gets that of the chosen type (.txt unless "*.bin" was chosen).
prompt::FileRequest saveListRequest();
// The name to save the prediction list under; any name is taken, a name without an ending
// gets ".txt".
prompt::FileRequest savePredictionRequest();

// Shown (title kTitleNotice) with the file's path after a list or a prediction was saved.
inline constexpr const char* kMsgSavedTo = "已保存到：";

}  // namespace peldrin
