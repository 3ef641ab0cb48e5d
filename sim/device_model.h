#pragma once
// The simulated device's answers to command lines, without any timing.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/device_memory.h"

namespace pelikor::sim {

// How a byte-read reply writes its value in its three places.
enum class Padding {
  kZero,      // "009"
  kBlank,     // "  9"
  kTrailing,  // "9  ": does not convert
};

// The shapes of read replies that devices following the protocol send: a
// character read's reply only has to start with the character, a byte read's
// only has to hold the value in its 4th to 6th characters.
enum class ReplyStyle { kPlain, kEcho, kPacked };

struct ReplyStyleInfo {
  ReplyStyle style;
  std::string_view name;   // as given to pelikor-sim --replies
  std::string_view sends;  // for --help, in Czech: a character read of 32 holding S; byte reads of 48 holding 9, 240
  Padding padding;         // the value's format unless one is asked for
};

inline constexpr std::array<ReplyStyleInfo, 3> kReplyStyles{{
    {ReplyStyle::kPlain, "plain", "samotný znak (S); \"B= \" a hodnotu doplněnou nulami (B= 009, B= 240)",
     Padding::kZero},
    {ReplyStyle::kEcho, "echo",
     "znak a <adresu> (S<32>); \"R: \", hodnotu doplněnou mezerami zleva a <adresu> (R:   9<48>, R: 240<48>)",
     Padding::kBlank},
    {ReplyStyle::kPacked, "packed",
     "znak a adresu třemi číslicemi (S032); adresu a hodnotu doplněnou nulami, obojí třemi číslicemi "
     "(048009, 048240)",
     Padding::kZero},
}};

[[nodiscard]] constexpr const ReplyStyleInfo& InfoOf(ReplyStyle style) {
  for (const auto& i : kReplyStyles)
    if (i.style == style) return i;
  return kReplyStyles[0];
}

[[nodiscard]] constexpr std::optional<ReplyStyle> ReplyStyleNamed(std::string_view name) {
  for (const auto& i : kReplyStyles)
    if (i.name == name) return i.style;
  return std::nullopt;
}

class DeviceModel {
 public:
  explicit DeviceModel(Memory memory = ExampleMemory()) : memory_(memory) {}

  // The reply line (without CR LF) to one command line (without its CR), or
  // nullopt for a command that has none. Unknown lines get no reply.
  [[nodiscard]] std::optional<std::string> Handle(std::string_view line);

  [[nodiscard]] const Memory& memory() const { return memory_; }
  [[nodiscard]] Memory& memory() { return memory_; }
  [[nodiscard]] int bank() const { return bank_; }
  // True once since the last call when a write command changed memory.
  [[nodiscard]] bool TakeWritten() { return std::exchange(written_, false); }

  ReplyStyle style = ReplyStyle::kPlain;
  // Overrides the style's own format of byte-read values.
  std::optional<Padding> padding;
  // A byte write to this bank-relative address stores the value with its
  // lowest bit flipped: a device that stores a byte wrongly.
  int corrupt_address = -1;

  static std::string Greeting();
  static std::string EndReply();

 private:
  Memory memory_;
  int bank_ = 0;
  bool written_ = false;
};

}  // namespace pelikor::sim
