#pragma once
// Saving a finished document where the user finds it: under a name of its own in the
// working folder (never replacing another file), then opened with the desktop's default
// application where there is one. The caller shows the path, or the message when the
// document could not be written.
#include <ctime>
#include <string>
#include <vector>

#include "platform/docx/document.h"

namespace docx {

// Hands a saved document to the application that shows it.
class Opener {
  public:
    virtual ~Opener() = default;
    // true when an application was started for the file.
    virtual bool open(const std::string& path) = 0;
};

// The desktop's default application through xdg-open, started directly (no shell) and not
// waited for; false when there is no xdg-open on the PATH or it cannot be started.
class DesktopOpener : public Opener {
  public:
    bool open(const std::string& path) override;
};

// Keeps the paths it was asked to open and opens nothing.
class RecordingOpener : public Opener {
  public:
    bool open(const std::string& path) override {
        paths.push_back(path);
        return answer;
    }
    std::vector<std::string> paths;
    bool answer = true;
};

// "<prefix>-YYYYMMDD-hhmmss.docx" for the local time `when`; attempt 2, 3, ... add "-2",
// "-3", ... before the ending.
std::string documentName(const std::string& prefix, const std::tm& when, int attempt = 1);

struct SavedDocument {
    bool saved = false;
    std::string path;     // the document's full path when saved
    bool opened = false;  // an application was started for it
    std::string message;  // when not saved: what to tell the user (title "提示")
};

// Writes `document` into `folder` under the first free documentName(prefix, when, n) and
// opens it with `opener` (none: not opened).
SavedDocument saveDocument(const Document& document, const std::string& folder,
                           const std::string& prefix, const std::tm& when, Opener* opener);

// The local time now, for documentName.
std::tm localNow();

}  // namespace docx
