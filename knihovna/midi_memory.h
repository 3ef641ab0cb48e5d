#pragma once
// The MIDI ports the library window remembers across runs, by name, in its
// settings (group "midi/").

#include <string>

namespace pelikor::knihovna {

struct RememberedPorts {
  std::string output, input;  // empty: none remembered
};

[[nodiscard]] RememberedPorts LoadMidiPorts();
void SaveMidiPorts(const RememberedPorts& ports);

}  // namespace pelikor::knihovna
