#include "midi/port_choice.h"

#include <gtest/gtest.h>

namespace pelikor::midi {
namespace {

using Choice = std::variant<std::size_t, PortChoiceErrc>;

struct Case {
  std::vector<std::string> names;
  std::string text;
  Choice want;
};

const std::vector<std::string> kPorts{"synth:midi_in", "synth:midi_in_2", "Midi Through:Midi Through Port-0 14:0"};

TEST(ChoosePort, ByNameNumberOrUniquePart) {
  const Case cases[] = {
      {kPorts, "synth:midi_in", std::size_t{0}},  // exact, although part of the next name too
      {kPorts, "synth:midi_in_2", std::size_t{1}},
      {kPorts, "2", std::size_t{2}},
      {kPorts, "0", std::size_t{0}},
      {kPorts, "Through", std::size_t{2}},
      {kPorts, "_2", std::size_t{1}},
      {kPorts, "midi_in", PortChoiceErrc::kAmbiguous},
      {kPorts, "3", PortChoiceErrc::kNoSuchPort},
      {kPorts, "99999999999999999999999", PortChoiceErrc::kNoSuchPort},
      {kPorts, "-1", PortChoiceErrc::kNoSuchPort},
      {kPorts, "", PortChoiceErrc::kNoSuchPort},
      {kPorts, "Synth", PortChoiceErrc::kNoSuchPort},  // names match case and all
      {{}, "0", PortChoiceErrc::kNoSuchPort},
      {{"1", "x"}, "1", std::size_t{0}},  // a name beats a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(ChoosePort(c.names, c.text), c.want);
  }
}

}  // namespace
}  // namespace pelikor::midi
