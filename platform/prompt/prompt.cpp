/*
 * Sends every dialog call to the prompt held in an atomic pointer, or to a silent fallback while
 * none is installed, and builds the filter helpers and the save loop on top of it. RecordingPrompt
 * keeps its calls and answer queues behind one mutex, so a test may answer and inspect from
 * several threads.
 */
#include "prompt.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace prompt {
namespace {

class SilentPrompt : public Prompt {
  public:
    void message(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&) override { return false; }
    FileChoice chooseFile(const FileRequest&) override { return {}; }
};

SilentPrompt silent;
std::atomic<Prompt*> installed{nullptr};

}  // namespace

Prompt& current() {
    // Loaded once, so the null check and the call use the same prompt even if another thread
    // installs one meanwhile.
    Prompt* p = installed.load();
    return p ? *p : silent;
}

Prompt* install(Prompt* p) { return installed.exchange(p); }

void message(const std::string& title, const std::string& text) { current().message(title, text); }
bool confirm(const std::string& title, const std::string& text) {
    return current().confirm(title, text);
}
FileChoice chooseFile(const FileRequest& request) { return current().chooseFile(request); }

std::string dialogFilter(const std::string& filter) {
    std::string out;
    bool blank = false;
    for (char c : filter) {
        // A separator only arms a blank, which is written before the next kept character, so
        // leading and trailing separators and runs of them vanish: "*.txt; *.dat" gives "*.txt
        // *.dat".
        if (c == ';' || c == ' ') {
            blank = !out.empty();
            continue;
        }
        // No blank before a caption's closing parenthesis.
        if (blank && c != ')') out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string filterExtension(const std::string& filter) {
    const std::size_t star = filter.find("*.");
    if (star == std::string::npos) return "";
    std::size_t end = star + 2;
    // The pattern ends at a blank, ')' or ';': in "Caption (*.bin *.dat)" it is "*.bin", and the
    // extension keeps its dot, ".bin".
    while (end < filter.size() && filter[end] != ' ' && filter[end] != ')' && filter[end] != ';')
        ++end;
    const std::string ext = filter.substr(star + 1, end - star - 1);
    // "*." leaves just "." and "*.*" leaves ".*"; both give "".
    return ext == "." || ext.find('*') != std::string::npos ? "" : ext;
}

std::string withFilterExtension(const FileChoice& choice, const FileRequest& request) {
    const std::size_t slash = choice.path.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? choice.path : choice.path.substr(slash + 1);
    // Only '/' separates folders here; a name with any dot counts as having an extension, and an
    // empty name (a path ending in '/') is kept.
    if (name.empty() || name.find('.') != std::string::npos) return choice.path;
    std::string ext = filterExtension(choice.filter);
    if (ext.empty() && !request.filters.empty()) ext = filterExtension(request.filters.front());
    return choice.path + ext;
}

FileChoice chooseFileToWrite(FileRequest request, bool completeExtension,
                             const std::function<bool(const std::string& path)>& writable) {
    for (;;) {
        FileChoice choice = chooseFile(request);
        if (!choice) return choice;
        if (completeExtension) choice.path = withFilterExtension(choice, request);
        // Checked before existence, so a refused path never brings up the replace question.
        if (writable && !writable(choice.path)) return choice;
        std::error_code error;
        // With the error code, a failing check counts as not existing and the choice is returned.
        if (!std::filesystem::exists(choice.path, error)) return choice;
        if (current().confirmDefaultNo(kReplaceTitle, kReplaceQuestion + choice.path))
            return choice;
        // After a no, the dialog reopens in the rejected file's folder with its name filled in.
        const std::filesystem::path chosen(choice.path);
        request.folder = chosen.parent_path().string();
        request.defaultName = chosen.filename().string();
    }
}

void RecordingPrompt::message(const std::string& title, const std::string& text) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::Message, title, text, {}});
}

// RecordingPrompt has no confirmDefaultNo of its own, so those questions are also recorded here as
// Confirm calls and answered from the same queue.
bool RecordingPrompt::confirm(const std::string& title, const std::string& text) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::Confirm, title, text, {}});
    // Queued answers are used first in, first out; after them every question gets defaultConfirm.
    if (confirms_.empty()) return defaultConfirm;
    bool answer = confirms_.front();
    confirms_.pop_front();
    return answer;
}

FileChoice RecordingPrompt::chooseFile(const FileRequest& request) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::File, request.title, request.title, request});
    if (files_.empty()) return {};
    FileChoice choice = files_.front();
    files_.pop_front();
    return choice;
}

void RecordingPrompt::queueConfirm(bool answer) {
    std::lock_guard lock(mutex_);
    confirms_.push_back(answer);
}

void RecordingPrompt::queueFile(FileChoice choice) {
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(choice));
}

std::vector<RecordingPrompt::Call> RecordingPrompt::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingPrompt::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.kind == Call::Kind::Message) out.push_back(c.text);
    return out;
}

void RecordingPrompt::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    // defaultConfirm is left as it is.
    confirms_.clear();
    files_.clear();
}

}  // namespace prompt
