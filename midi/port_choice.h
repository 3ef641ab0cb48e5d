#pragma once
// Which port of a list the user means by what they typed.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelikor::midi {

enum class PortChoiceErrc {
  kNoSuchPort,  // nothing in the list matches
  kAmbiguous,   // the text is part of several names
};

// The index into names that text means, tried in this order: a name equal to
// text; a decimal number, the port's place in the list counting from 0 (as
// the port lists number them); the one name that contains text. Port names
// carry client and port ("Synth:midi_in", "Synth:Synth MIDI 1 24:0"), so a
// name that is only digits does not occur in practice.
[[nodiscard]] std::variant<std::size_t, PortChoiceErrc> ChoosePort(const std::vector<std::string>& names,
                                                                  std::string_view text);

}  // namespace pelikor::midi
