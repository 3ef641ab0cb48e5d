#pragma once
// Slot contents whose read replies look different in each of the
// simulator's reply styles, for running the companion's commands in each.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "backup/backup_entry.h"
#include "core/cp1250.h"
#include "sim/device_memory.h"
#include "sim/device_model.h"

namespace pelikor::testing {

// Where slot position's 32 bytes start in m.
inline std::uint8_t* SlotAt(sim::Memory& m, int position) {
  return m.at(static_cast<std::size_t>(position / 8)).data() + position % 8 * 32;
}

// m with these slots' descriptions and messages put in; what followed a
// shorter message stays, as it does on the device.
inline sim::Memory WithSlots(sim::Memory m, const std::vector<backup::BackupEntry>& slots) {
  for (const auto& [position, image] : slots) {
    std::copy(image.description.begin(), image.description.end(), SlotAt(m, position));
    std::copy(image.message.begin(), image.message.end(), SlotAt(m, position) + 16);
  }
  return m;
}

// A first character above 127 (three digits in a byte reply), descriptions
// made of what replies hold, values of one, two and three digits, a message
// of 16 bytes without an F7, and one that ends where the example memory's
// slot holds a longer one. Slot 2 is the example memory's own.
inline const std::vector<backup::BackupEntry>& StyledSlots() {
  static const std::vector<backup::BackupEntry> slots{
      {2,
       {Utf8ToCp1250("Žluťoučký kůň   ").value(),
        {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}},
      {5, {"048240 R:  9<48>", {0xF0, 0x00, 0x09, 0x0A, 0x63, 0x64, 0x7F, 0xF7}}},
      {6,
       {"B= 009          ",
        {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}}},
      {9, {"9               ", {0xF0, 0xF7}}},
  };
  return slots;
}

// The .syx of StyledSlots: the messages that end with F7, in slot order.
inline std::string StyledSyx() {
  std::string bytes;
  for (const auto& [position, image] : StyledSlots())
    if (image.message.back() == 0xF7) bytes.append(image.message.begin(), image.message.end());
  return bytes;
}

// A fixture over Base (which has a simulator, device) whose replies come in
// the test's style, with StyledSlots in its memory.
template <typename Base>
class InReplyStyle : public Base, public ::testing::WithParamInterface<sim::ReplyStyleInfo> {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    this->device->SetMemory(WithSlots(sim::ExampleMemory(), StyledSlots()));
    InStyle({});
  }
  // f, with replies in this test's style.
  void InStyle(sim::Faults f) {
    f.style = this->GetParam().style;
    this->device->SetFaults(f);
  }
};

// Names instances of a test over sim::kReplyStyles as pelikor-sim --replies does.
inline std::string StyleName(const ::testing::TestParamInfo<sim::ReplyStyleInfo>& info) {
  return std::string(info.param.name);
}

}  // namespace pelikor::testing

namespace pelikor::sim {

// For GoogleTest's messages and test lists, in place of the bytes.
inline void PrintTo(const ReplyStyleInfo& info, std::ostream* os) { *os << info.name; }

}  // namespace pelikor::sim
