#pragma once
// The simulated device's answers to command lines, without any timing.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/device_memory.h"

namespace pelikor::sim {

// How a byte-read reply writes its value in the three places after "B= ".
enum class Padding {
  kZero,      // "009"
  kBlank,     // "  9"
  kTrailing,  // "9  ": does not convert
};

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

  Padding padding = Padding::kZero;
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
