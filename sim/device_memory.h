#pragma once
// The simulated device's memory: 8 banks of 256 bytes.

#include <array>
#include <cstdint>
#include <string>

#include "core/result.h"

namespace pelikor::sim {

// Why the simulator could not do something, in English for its own program.
struct SimError {
  std::string what;  // empty when nothing went wrong
  [[nodiscard]] bool ok() const { return what.empty(); }
};

inline constexpr int kBanks = 8;
inline constexpr int kBankBytes = 256;

using Memory = std::array<std::array<std::uint8_t, kBankBytes>, kBanks>;

// Every slot with a blank description and the message F0 F7; a few slots hold
// examples with Czech descriptions and typical SysEx messages.
[[nodiscard]] Memory ExampleMemory();

// Stores description (Windows-1250 bytes, padded with spaces) and message at position 0-63.
void PutSlot(Memory& m, int position, std::string_view description, std::initializer_list<std::uint8_t> message);

// The file holds the 2048 bytes of memory, bank 0 first. LoadMemory fails on a file that is not exactly that; SaveMemory replaces
// the file atomically (core/files.h ReplaceFile), so a crash never leaves
// half a file.
[[nodiscard]] Result<Memory, SimError> LoadMemory(const std::string& path);
[[nodiscard]] SimError SaveMemory(const std::string& path, const Memory& m);

}  // namespace pelikor::sim
