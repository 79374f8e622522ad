#pragma once
// "IP.ZQ": the address of the current recorder, written by Corvane before it starts the
// real-time program Sorvik, which takes it as the recorder to talk to. One line: the dotted
// address and a line break. The reader takes one whitespace-delimited token of at most 15
// characters; without the file Sorvik keeps its own default address.
#include <optional>
#include <string>
#include <string_view>

namespace handover {

inline constexpr const char* kIpHandoverFile = "IP.ZQ";
inline constexpr std::size_t kIpHandoverField = 15;

// The file's bytes for the dotted address `ip`.
std::string ipHandoverBytes(std::string_view ip);

// The address the bytes hand over: their first token when it is a dotted IPv4 address of at
// most 15 characters ("192.168.001.121" and "127.0.0.1" both are). nullopt for an empty
// file, a longer token or one that is no address, so that an odd file never sends the
// program's datagrams somewhere the file did not plainly name.
std::optional<std::string> parseIpHandover(std::string_view bytes);

// The file at `path` read as above; nullopt also when it is missing or unreadable.
std::optional<std::string> readIpHandoverFile(const std::string& path);

}  // namespace handover
