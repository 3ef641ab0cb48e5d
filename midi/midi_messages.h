#pragma once
// The Czech texts for MIDI failures, in one place, for the window and the
// companion alike. {} marks where a value goes.

#include <string>
#include <string_view>

#include "midi/capture_result.h"
#include "midi/midi_error.h"

namespace pelikor::midi::msg {

inline constexpr std::string_view kNoSystem = "MIDI není k dispozici (neběží ALSA ani JACK).";
inline constexpr std::string_view kNoSuchPort = "MIDI port „{}“ neexistuje.";
inline constexpr std::string_view kAmbiguousPort =
    "Názvu „{}“ odpovídá více MIDI portů; zadejte celý název nebo číslo portu.";
inline constexpr std::string_view kOpenFailed = "MIDI port „{}“ nelze otevřít.";
inline constexpr std::string_view kSendFailed = "Zprávu se nepodařilo odeslat na MIDI port „{}“.";
inline constexpr std::string_view kTooLong = "Zpráva má {} bajtů, slot pojme nejvýše {}.";
inline constexpr std::string_view kNoEnd = "Zpráva je poškozená: chybí závěrečný bajt F7 (přišlo bajtů: {}).";
inline constexpr std::string_view kHighDataByte =
    "Zpráva je poškozená: bajt {} zprávy je {}, uvnitř zprávy smí stát jen 00 až 7F.";
inline constexpr std::string_view kNewStart =
    "Zpráva je poškozená: bajt {} zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7.";
inline constexpr std::string_view kTimedOut = "Ve stanovené době nepřišla žádná zpráva SysEx.";
inline constexpr std::string_view kStopped = "Čekání na zprávu SysEx bylo přerušeno.";

}  // namespace pelikor::midi::msg

namespace pelikor::midi {

// The text for an error; empty for none.
[[nodiscard]] std::string ErrorText(const MidiError& error);
// The text for a capture that did not give a message; empty for kCaptured.
// Byte offsets count from 0, F0 being byte 0.
[[nodiscard]] std::string CaptureText(const CaptureResult& result);

}  // namespace pelikor::midi
