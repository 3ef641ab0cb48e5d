/*
 * Builds, loads and saves the simulated device's memory, an array of banks. PutSlot lays out one
 * slot, and ExampleMemory uses it to fill a sample. LoadMemory and SaveMemory share a plain file
 * format, the banks in order with nothing between them.
 */
#include "sim/device_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/cp1250.h"
#include "core/files.h"

namespace pelikor::sim {

namespace {

constexpr std::size_t kFileSize = static_cast<std::size_t>(kBanks) * kBankBytes;

}  // namespace

// A slot is 32 bytes, 16 of description and 16 of message; position 9 is bank 1, byte 32. A longer
// description is cut, but message must hold at most 16 bytes.
void PutSlot(Memory& m, int position, std::string_view description, std::initializer_list<std::uint8_t> message) {
  auto& bank = m[static_cast<std::size_t>(position / 8)];
  const std::size_t base = static_cast<std::size_t>(position % 8) * 32;
  for (std::size_t k = 0; k < 16; ++k)
    bank[base + k] = k < description.size() ? static_cast<std::uint8_t>(description[k]) : ' ';
  std::size_t j = 0;
  for (std::uint8_t b : message) bank[base + 16 + j++] = b;
  for (; j < 16; ++j) bank[base + 16 + j] = 0;
}

Memory ExampleMemory() {
  Memory m{};
  // Blank every slot first; the calls below overwrite some of them.
  for (int p = 0; p < 64; ++p) PutSlot(m, p, "", {0xF0, 0xF7});
  // CP1250 has one byte per letter: "Žluťoučký kůň" takes 13 bytes, but 19 in UTF-8, too many for
  // a slot.
  const auto text = [](const char* utf8) { return Utf8ToCp1250(utf8).value_or(""); };
  PutSlot(m, 0, text("GM zapnout"), {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  PutSlot(m, 1, text("Hlasitost max"), {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x7F, 0xF7});
  PutSlot(m, 2, text("Žluťoučký kůň"), {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
  PutSlot(m, 3, text("Přepnout na XG"), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  PutSlot(m, 9, text("Popis"), {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  return m;
}

Result<Memory, SimError> LoadMemory(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(SimError{"cannot open " + path + ": " + std::strerror(errno)});
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The exact size keeps every index in the copy below within range.
  if (bytes.size() != kFileSize)
    return Fail(SimError{path + " is damaged: it holds " + std::to_string(bytes.size()) +
                         " bytes, a memory file holds " + std::to_string(kFileSize)});
  Memory out{};
  for (std::size_t i = 0; i < kFileSize; ++i) out[i / kBankBytes][i % kBankBytes] = static_cast<std::uint8_t>(bytes[i]);
  return out;
}

SimError SaveMemory(const std::string& path, const Memory& m) {
  std::string bytes;
  for (const auto& bank : m) bytes.append(bank.begin(), bank.end());
  if (const FileError e = ReplaceFile(path, bytes); !e.ok())
    return {"cannot replace " + path + ": " + std::strerror(e.sys_errno)};
  return {};
}

}  // namespace pelikor::sim
