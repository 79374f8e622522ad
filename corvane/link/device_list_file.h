#pragma once
// Writing the group-mode device list "device_congif" (read back at start-up by
// corvane/link/device_list.h): line 1 the device count and the group flag ("%d\t%d\n"),
// then one line per device "%s\t%s\t%s\n" (name, address text, IP), GBK on disk. The file
// is always written whole, to a temporary name and renamed.
//
// Safe forms: the count written is the number of device lines written (at most 200);
// since the file is read back as blank-separated tokens, white space inside a field is
// written as '_' and an empty field as "_", so one field can never shift the others.
#include <string>

#include "corvane/link/device_list.h"

namespace corvane::link {

inline constexpr const char* kMsgListFileFailed = "配置文件打开失败！";

// The file's bytes for a list.
std::string recorderListText(const link::RecorderList& list);
// Writes the file; false when it cannot be created or written.
bool writeRecorderList(const std::string& path, const link::RecorderList& list);

}  // namespace corvane::link
