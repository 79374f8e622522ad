#pragma once
// How Peldrin's core answers a user action: done, or refused with the message box that
// says why. The core never shows the message itself; the window passes it to the prompt.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace peldrin {

inline constexpr const char* kTitleNotice = "提示";
inline constexpr const char* kTitleAttention = "注意";

// A refusal's message box (UTF-8). An empty text means that nothing is left to show:
// the waveform readers have shown their own message, or the step that refused stays
// silent.
struct Refusal {
    std::string title;
    std::string text;
};

// The result of an action that gives nothing back: nullopt when done.
using Refused = std::optional<Refusal>;

// The result of an action that gives a value: the value, or the refusal.
template <typename T>
class Outcome {
  public:
    Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Outcome(Refusal refusal) : v_(std::in_place_index<1>, std::move(refusal)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    const Refusal& refusal() const { return std::get<1>(v_); }

  private:
    std::variant<T, Refusal> v_;
};

}  // namespace peldrin
