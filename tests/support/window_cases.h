#pragma once
// The one-slot window's clicks against the simulator, as a user makes them,
// for both windows: the Qt window (tests/window) and pelikor.exe under Wine
// (tests/windows). Each runs every case in every reply style of the
// simulator, whose memory is sim::ExampleMemory().

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor::testing::window_cases {

enum class Button { kConnect, kRead, kDisconnect, kWrite };
enum class Field { kPort, kDescription, kData };

// A modal box the click shows; each is closed with its OK button.
struct Shown {
  std::string text;    // UTF-8, whole
  bool error = false;  // the error report (error icon), else the message box
};

struct Step {
  std::vector<std::pair<Field, std::string>> typed;  // put into the boxes before the click (UTF-8)
  Button click;
  std::vector<Shown> shown;  // in order; none: the click shows nothing
};

struct Case {
  std::string name;
  bool silent_device = false;  // the simulator answers nothing
  bool wrong_port = false;     // the port box names no port (each window its own such name)
  std::vector<Step> steps;
  std::string description, data;  // the boxes' texts after the last step (UTF-8)
  // What slot 0 holds afterwards, as Windows-1250 bytes; nullopt: as before.
  std::optional<std::string> slot0_description;
  std::optional<std::vector<unsigned char>> slot0_message;  // its first bytes
};

// For GoogleTest's names and messages.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline constexpr std::string_view kGreeting = "Pelikor SysEx paměť 64×32 B, verze 1.0";
inline constexpr std::string_view kFarewell = "Spojení ukončeno";
inline constexpr std::string_view kWrongPort = "Zadán špatný port nebo zařízení není připojeno.";
inline constexpr std::string_view kNotConnected = "Zařízení není připojeno!";

inline const std::vector<Case>& Cases() {
  const auto box = [](std::string_view text) { return Shown{std::string(text), false}; };
  static const std::vector<Case> cases{
      {"connect_read_write_disconnect",
       false,
       false,
       {
           {{}, Button::kConnect, {box(kGreeting)}},
           {{}, Button::kConnect, {}},  // connected: nothing sent, nothing shown
           {{}, Button::kRead, {box("OK")}},
           {{{Field::kDescription, "Řeřicha"}, {Field::kData, "f0437e00f7"}}, Button::kWrite, {box("OK")}},
           {{}, Button::kRead, {box("OK")}},
           {{}, Button::kDisconnect, {box(kFarewell)}},
           {{}, Button::kRead, {box(kNotConnected)}},
       },
       "Řeřicha         ",
       "F0437E00F7",
       std::string(  // Windows-1250, filled with spaces
           "\xD8" "e" "\xF8" "icha         "),
       std::vector<unsigned char>{0xF0, 0x43, 0x7E, 0x00, 0xF7}},
      {"not_connected",
       false,
       false,
       {{{}, Button::kRead, {box(kNotConnected)}},
        {{}, Button::kWrite, {box(kNotConnected)}},
        {{}, Button::kDisconnect, {}}},
       "Popis",
       "F0F7",
       std::nullopt,
       std::nullopt},
      {"wrong_port",
       false,
       true,
       {{{}, Button::kConnect, {box(kWrongPort)}}, {{}, Button::kRead, {box(kNotConnected)}}},
       "Popis",
       "F0F7",
       std::nullopt,
       std::nullopt},
      {"silent_device",
       true,
       false,
       {{{}, Button::kConnect, {box(kWrongPort)}}, {{}, Button::kWrite, {box(kNotConnected)}}},
       "Popis",
       "F0F7",
       std::nullopt,
       std::nullopt},
      // The data box is checked before anything is sent: the slot keeps what it held.
      {"bad_digit_pair",
       false,
       false,
       {{{}, Button::kConnect, {box(kGreeting)}},
        {{{Field::kData, "G1F7"}}, Button::kWrite, {Shown{"'$G1' is not a valid integer value.", true}}},
        {{}, Button::kDisconnect, {box(kFarewell)}}},
       "Popis",
       "G1F7",
       std::nullopt,
       std::nullopt},
  };
  return cases;
}

// What differs between the memory after a case and what the case leaves
// (Memory: 8 banks of 256 bytes, as sim::Memory); empty when nothing does.
template <typename Memory>
std::string MemoryMismatch(const Case& c, const Memory& before, const Memory& after) {
  std::string mismatch;
  const auto& slot0 = after[0];
  const std::string description(slot0.begin(), slot0.begin() + 16);
  const std::string expected = c.slot0_description.value_or(std::string(before[0].begin(), before[0].begin() + 16));
  if (description != expected) mismatch += "slot 0's description is '" + description + "', not '" + expected + "'; ";
  const std::vector<unsigned char> message =
      c.slot0_message.value_or(std::vector<unsigned char>(before[0].begin() + 16, before[0].begin() + 32));
  for (std::size_t k = 0; k < message.size(); ++k)
    if (slot0[16 + k] != message[k]) mismatch += "slot 0's message byte " + std::to_string(k) + " differs; ";
  // Past the case's message and in every other slot: as before.
  for (std::size_t a = 16 + message.size(); a < 32; ++a)
    if (c.slot0_message && slot0[a] != before[0][a]) mismatch += "slot 0's byte " + std::to_string(a) + " changed; ";
  for (std::size_t bank = 0; bank < after.size(); ++bank)
    for (std::size_t a = bank == 0 ? 32 : 0; a < after[bank].size(); ++a)
      if (after[bank][a] != before[bank][a])
        mismatch += "bank " + std::to_string(bank) + " address " + std::to_string(a) + " changed; ";
  return mismatch;
}

}  // namespace pelikor::testing::window_cases
