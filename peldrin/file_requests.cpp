/*
 * Builds the file-dialog requests of Peldrin's commands through one helper that fills in the mode,
 * title, first name and type list. Only the waveform import also sets a starting folder, which it
 * takes from waveform::dataFolder.
 */
#include "peldrin/file_requests.h"

#include "common/waveform/waveform_file.h"

namespace peldrin {

namespace {

prompt::FileRequest request(prompt::FileRequest::Mode mode, const char* title,
                            const char* defaultName, std::vector<std::string> filters) {
    prompt::FileRequest r;
    r.mode = mode;
    r.title = title;
    r.defaultName = defaultName;
    r.filters = std::move(filters);
    return r;
}

constexpr const char* kOpenTitle = "选择要打开的数据文件";
constexpr const char* kSaveTitle = "输入保存文件名";

}  // namespace

prompt::FileRequest importWaveformRequest(const std::string& workingFolder) {
    prompt::FileRequest r =
        request(prompt::FileRequest::Mode::Open, kOpenTitle, "*.txt;*.dat", {"*.txt;*.dat"});
    r.folder = waveform::dataFolder(workingFolder);
    return r;
}

prompt::FileRequest loadListRequest() {
    // The first name offers only "*.txt;", while the single type choice lists both endings.
    return request(prompt::FileRequest::Mode::Open, kOpenTitle, "*.txt;", {"*.txt;*.bin"});
}

prompt::FileRequest saveListRequest() {
    // Both kinds of list in sight; the single types choose the ending of a bare name.
    return request(prompt::FileRequest::Mode::Save, kSaveTitle, "*.txt",
                   {"*.txt;*.bin", "*.txt", "*.bin"});
}

prompt::FileRequest savePredictionRequest() {
    return request(prompt::FileRequest::Mode::Save, kSaveTitle, "*.txt", {"*.txt"});
}

}  // namespace peldrin
