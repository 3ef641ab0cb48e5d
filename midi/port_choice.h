#pragma once
// Which port of a list the user means by what they typed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace pelikor::midi {

enum class PortChoiceErrc {
  kNoSuchPort,  // nothing in the list matches
  kAmbiguous,   // the text is part of several names
};

// The index into names that text means, tried in this order: a name equal to
// text; a decimal number, the port's place in the list counting from 0 (as
// the port lists number them); the one name in which text, ignoring ASCII
// case, stands at the start of the name or of a word (after a character that
// is no letter or digit), so that "A:in" never means "BA:in"; a text that
// itself begins with such a character ("_2") may stand anywhere. Port names
// carry client and port ("Synth:midi_in", "Synth:Synth MIDI 1 24:0"), so a
// name that is only digits does not occur in practice.
[[nodiscard]] Result<std::size_t, PortChoiceErrc> ChoosePort(const std::vector<std::string>& names,
                                                            std::string_view text);

// The names to offer when ChoosePort refused text: for kAmbiguous those it
// matched; for kNoSuchPort those containing text anywhere, ignoring case, or
// else all of them.
[[nodiscard]] std::vector<std::string> PortCandidates(const std::vector<std::string>& names, std::string_view text);

}  // namespace pelikor::midi
