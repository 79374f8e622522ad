#pragma once
// The one way the programs talk to the user in dialogs: message boxes, yes/no
// questions and file choices, each with its exact title and text (UTF-8 in memory).
// Windows install a Qt implementation; tests install a RecordingPrompt that answers
// from a script and keeps what was asked. Cores call prompts, never windows.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace prompt {

struct FileRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    std::string title;
    std::string folder;       // folder shown first ("" = working folder)
    std::string defaultName;  // pre-filled file name or pattern, e.g. "*.dat"
    // One entry per choice of the dialog's type box: a pattern list ("*.dat", "*.txt *.dat",
    // or a type list "*.txt;*.dat") or a caption with its patterns ("波形文件 (*.txt *.dat
    // *.bin)"). All patterns of an entry stand together in its one choice.
    std::vector<std::string> filters;
};

struct FileChoice {
    enum class Kind { Cancelled = 0, Existing = 1, New = 2 };
    Kind kind = Kind::Cancelled;
    std::string path;
    std::string filter = {};  // the request's filter chosen in the dialog ("" when not known)
    explicit operator bool() const { return kind != Kind::Cancelled; }
};

// An entry of FileRequest::filters as a file dialog's type box shows it: its patterns
// separated by single blanks, so a type list keeps its patterns together ("*.txt;*.dat" and
// "*.txt; *.dat" give "*.txt *.dat", "*.txt;" gives "*.txt").
std::string dialogFilter(const std::string& filter);
// The extension a filter implies: its first pattern's ("*.bin" and "文件 (*.bin *.dat)" give
// ".bin"); "" for a filter without one ("*", "*.*").
std::string filterExtension(const std::string& filter);
// The chosen path with the extension the dialog implies when the file name has none: that
// of the chosen filter, else of the request's first filter. A name with an extension, or a
// dialog whose filters imply none, is returned as it is.
std::string withFilterExtension(const FileChoice& choice, const FileRequest& request);

// The texts around writing a chosen file: the question before an existing file is replaced
// (its path follows on the next line), and the report of where a file went (its path
// follows).
inline constexpr const char* kReplaceTitle = "提示";
inline constexpr const char* kReplaceQuestion = "文件已存在，是否替换？\n";
inline constexpr const char* kMsgSavedTo = "已保存到：";

class Prompt {
  public:
    virtual ~Prompt() = default;
    virtual void message(const std::string& title, const std::string& text) = 0;
    // true for yes / OK.
    virtual bool confirm(const std::string& title, const std::string& text) = 0;
    // The same for a question whose careless answer loses something: a window makes "no"
    // its default button, so that Enter answers no.
    virtual bool confirmDefaultNo(const std::string& title, const std::string& text) {
        return confirm(title, text);
    }
    virtual FileChoice chooseFile(const FileRequest& request) = 0;
};

// The process-wide prompt. Until one is installed, a silent prompt answers "no" and
// cancels file choices (so a core never blocks on a missing window).
Prompt& current();
// Installs p (not owned; nullptr restores the silent prompt). Returns the previous one.
Prompt* install(Prompt* p);

// Shorthands on current().
void message(const std::string& title, const std::string& text);
bool confirm(const std::string& title, const std::string& text);
FileChoice chooseFile(const FileRequest& request);
// The file dialog of a file about to be written (a Save request): when the file chosen
// exists, the user is asked whether to replace it (kReplaceQuestion, default answer no); "no" shows
// the dialog again, opened on the name chosen. With completeExtension, a name without extension
// first gets the one the dialog implies (withFilterExtension). A path that `writable` refuses (when
// given) is returned without the question: the caller refuses it. The choice's path is the file to
// write.
FileChoice chooseFileToWrite(FileRequest request, bool completeExtension = false,
                             const std::function<bool(const std::string& path)>& writable = {});

// Records every call and answers from queues (then from the defaults).
class RecordingPrompt : public Prompt {
  public:
    struct Call {
        enum class Kind { Message, Confirm, File } kind;
        std::string title;
        std::string text;  // for files: the request's title
        FileRequest request;
    };

    void message(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text) override;
    FileChoice chooseFile(const FileRequest& request) override;

    void queueConfirm(bool answer);
    void queueFile(FileChoice choice);
    bool defaultConfirm = false;

    std::vector<Call> calls() const;
    std::vector<std::string> messages() const;  // texts of the message calls, in order
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::deque<bool> confirms_;
    std::deque<FileChoice> files_;
};

// Installs a prompt for the lifetime of a scope.
class ScopedPrompt {
  public:
    explicit ScopedPrompt(Prompt& p) : previous_(install(&p)) {}
    ~ScopedPrompt() { install(previous_); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

  private:
    Prompt* previous_;
};

}  // namespace prompt
