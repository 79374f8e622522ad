#pragma once
// SampleListFile: a saved sample list (Q, R and V of each sample), in two variants chosen
// by the last three characters of the file's name (GBK bytes on disk):
//   "txt" (text, CR LF line ends): "  %d" count, "       样本数据列表", then a line of
//         three "  %8.3f" (Q, R, V) per sample;
//   "bin" (LF line ends): "%d\t" count, " 样本数据列表", then a line of three "%8.3f\t"
//         per sample.
// Both are read the same way: the count, one title token, then Q, R, V of each sample.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "peldrin/outcome.h"
#include "peldrin/sample_list.h"

namespace peldrin {

enum class SampleListVariant { Text, Binary };

// The variant for a file name; nullopt when it ends in neither "txt" nor "bin".
std::optional<SampleListVariant> sampleListVariant(const std::string& path);

std::string sampleListBytes(std::span<const SampleValues> samples, SampleListVariant variant);

// The samples of a list file's bytes. Refused: no count, a negative count, a count above
// 50 (kMsgListFull) or fewer numbers than the count names (kMsgBadListFile + the name).
Outcome<std::vector<SampleValues>> parseSampleList(std::string_view bytes, const std::string& name);

// Messages of the list files (title kTitleNotice); the file's name follows each.
inline constexpr const char* kMsgCannotOpen = "无法打开文件：";
inline constexpr const char* kMsgListTooLarge = "文件过大打开失败：";  // over kMaxListFileBytes
inline constexpr const char* kMsgCannotCreate = "无法创建文件：";
inline constexpr const char* kMsgBadListFile = "样本数据文件有误：";
inline constexpr const char* kMsgListFileName = "文件名须以txt或bin结尾   ";

// A list file is read only up to this size: 50 samples take a few kilobytes.
inline constexpr std::int64_t kMaxListFileBytes = 1 << 20;

// The samples of the list file at `path`: refused when its name ends in neither ending
// (kMsgListFileName), when it cannot be opened or is not a regular file (kMsgCannotOpen), is
// longer than kMaxListFileBytes (kMsgListTooLarge), or as parseSampleList refuses it.
Outcome<std::vector<SampleValues>> readSampleListFile(const std::string& path);
// Written whole through a temporary file beside it; an existing file stays as it was when
// this fails.
Refused writeSampleListFile(const std::string& path, std::span<const SampleValues> samples);

// Loading a list replaces the samples of `list` (the list stays as it was when refused);
// saving writes them. Either leaves nothing unsaved (SampleList::unsaved) when it is done.
Refused loadSampleList(SampleList& list, const std::string& path);
Refused saveSampleList(SampleList& list, const std::string& path);

}  // namespace peldrin
