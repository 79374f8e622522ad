#pragma once
// "IP.ZQ": the address of the current recorder, written by Corvane before it starts the
// real-time program Sorvik, which takes it as the recorder to talk to. One line: the dotted
// address and a line break. The reader takes one whitespace-delimited token of at most 15
// characters; without the file Sorvik keeps its own default address.
#include <string>
#include <string_view>

namespace handover {

inline constexpr const char* kIpHandoverFile = "IP.ZQ";

// The file's bytes for the dotted address `ip`.
std::string ipHandoverBytes(std::string_view ip);

}  // namespace handover
