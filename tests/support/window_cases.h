#pragma once
// The one-slot window's clicks against the simulator, as a user makes them,
// for both windows: the Qt window (tests/window) and pelikor.exe under Wine
// (tests/windows). Each runs every case in every reply style of the
// simulator, whose memory is sim::ExampleMemory().

#include <optional>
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
      // The description goes out before the pair that stops the write.
      {"bad_digit_pair",
       false,
       false,
       {{{}, Button::kConnect, {box(kGreeting)}},
        {{{Field::kData, "G1F7"}}, Button::kWrite, {Shown{"'$G1' is not a valid integer value.", true}}},
        {{}, Button::kDisconnect, {box(kFarewell)}}},
       "Popis",
       "G1F7",
       std::string("Popis           "),
       std::vector<unsigned char>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},  // no byte written
  };
  return cases;
}

}  // namespace pelikor::testing::window_cases
