#pragma once
// The file choices of Peldrin's commands: titles, first names and type lists.
#include "platform/prompt/prompt.h"

namespace peldrin {

// A waveform file to import (.txt or .dat); only an existing file is taken.
prompt::FileRequest importWaveformRequest();
// A sample list file to load (.txt or .bin); only an existing file is taken.
prompt::FileRequest loadListRequest();
// The name to save the sample list under (.txt or .bin); any name is taken.
prompt::FileRequest saveListRequest();
// The name to save the prediction list under; any name is taken.
prompt::FileRequest savePredictionRequest();

}  // namespace peldrin
