#pragma once
// A collection as every one this program makes is (WAL mode, its pages
// checkpointed into the file when the last program closed it), then damaged
// in one of the ways a disk or a copy damages files.

#include <filesystem>
#include <fstream>
#include <string>

#include "collection/collection.h"

namespace pelikor::test {

enum class Damage {
  kPagesOverwritten,  // three pages in the middle filled with junk
  kPageZeroed,        // one page all zeros
  kTruncated,         // the file cut short by a third
};

inline const char* DamageName(Damage d) {
  switch (d) {
    case Damage::kPagesOverwritten: return "three pages overwritten";
    case Damage::kPageZeroed: return "a page zeroed";
    case Damage::kTruncated: return "cut short";
  }
  return "";
}

inline constexpr Damage kDamages[] = {Damage::kPagesOverwritten, Damage::kPageZeroed, Damage::kTruncated};

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// False when the collection could not be made as it should be.
[[nodiscard]] inline bool MakeDamagedCollection(const std::string& path, Damage damage) {
  {
    auto c = collection::Collection::Open(path);
    if (!c.ok() || !c->Begin().ok()) return false;
    for (int i = 0; i < 600; ++i) {
      collection::NewMessage m;
      m.bytes = {0xF0, 0x7D, static_cast<std::uint8_t>(i >> 7), static_cast<std::uint8_t>(i & 0x7F), 0xF7};
      m.name = "zvuk " + std::to_string(i);
      m.tags = {"Banka " + std::to_string(i % 7)};
      if (!c->Add(m).ok()) return false;
    }
    if (!c->Commit().ok()) return false;
  }
  constexpr std::size_t kPage = 4096;
  std::string bytes = FileBytes(path);
  // Bytes 18 and 19 of the header: 2 in WAL mode.
  if (bytes.size() < 16 * kPage || bytes[18] != 2 || bytes[19] != 2) return false;
  switch (damage) {
    case Damage::kPagesOverwritten: bytes.replace(5 * kPage, 3 * kPage, 3 * kPage, '\x55'); break;
    case Damage::kPageZeroed: bytes.replace(6 * kPage, kPage, kPage, '\0'); break;
    case Damage::kTruncated: bytes.resize(bytes.size() / kPage * 2 / 3 * kPage); break;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

}  // namespace pelikor::test
