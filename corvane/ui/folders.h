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
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace corvane::ui {

inline QString workingFolder() { return QDir::currentPath(); }

inline QString programFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace corvane::ui
