#pragma once
// Corvane's two folders, one notion each.
//  - The working folder: the process's current folder. It holds what the user works on and
//    what the programs hand each other: the waveform files (data/), the device list
//    "device_congif", the hand-over files, the help file "卷宗.chm", the button pictures and
//    the Word documents. The companion programs run in it, and Nalvise, which is not part
//    of this system, is looked for in it.
//  - The program folder: the folder of the running program, where the programs of this
//    system are installed together. The companion programs and the address scripts are
//    looked for in it.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::ui {

inline QString workingFolder() { return QDir::currentPath(); }

// The working folder's path with the bytes the system gives, so that a folder whose name is
// not UTF-8 (GBK, say) is still found: the files of the working folder are reached through
// this, never through workingFolder() (a QString, which cannot hold such a name).
inline std::string workingFolderPath() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE || buf.size() > (1u << 20)) return ".";
        buf.resize(buf.size() * 2);
    }
}
// A file of the working folder, by its name.
inline std::string inWorkingFolder(std::string_view name) {
    return workingFolderPath() + "/" + std::string(name);
}

inline QString programFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace corvane::ui
