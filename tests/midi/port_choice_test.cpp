#include "midi/port_choice.h"

#include <gtest/gtest.h>

#include <variant>

namespace pelikor::midi {
namespace {

using Choice = std::variant<std::size_t, PortChoiceErrc>;

Choice Chosen(const Result<std::size_t, PortChoiceErrc>& r) {
  if (r) return *r;
  return r.error();
}
using Names = std::vector<std::string>;

struct Case {
  Names names;
  std::string text;
  Choice want;
};

const Names kPorts{"synth:midi_in", "synth:midi_in_2", "Midi Through:Midi Through Port-0 14:0"};

TEST(ChoosePort, ByNameNumberOrThePartThatStartsAWord) {
  const Case cases[] = {
      {kPorts, "synth:midi_in", std::size_t{0}},  // exact, although part of the next name too
      {kPorts, "synth:midi_in_2", std::size_t{1}},
      {kPorts, "2", std::size_t{2}},
      {kPorts, "0", std::size_t{0}},
      {kPorts, "Through", std::size_t{2}},
      {kPorts, "through port", std::size_t{2}},  // case is ignored
      {kPorts, "_2", std::size_t{1}},            // begins with a separator: may stand anywhere
      {kPorts, "midi_in", PortChoiceErrc::kAmbiguous},
      {kPorts, "SYNTH", PortChoiceErrc::kAmbiguous},
      {kPorts, "3", PortChoiceErrc::kNoSuchPort},
      {kPorts, "99999999999999999999999", PortChoiceErrc::kNoSuchPort},
      {kPorts, "-1", PortChoiceErrc::kNoSuchPort},
      {kPorts, "", PortChoiceErrc::kNoSuchPort},
      {kPorts, "ynth", PortChoiceErrc::kNoSuchPort},  // inside a word
      {{}, "0", PortChoiceErrc::kNoSuchPort},
      {{"1", "x"}, "1", std::size_t{0}},  // a name beats a number
      // A part inside another name's word never picks it.
      {{"BA:in", "A:in"}, "A:in", std::size_t{1}},
      {{"BA:in", "XA:out"}, "A:in", PortChoiceErrc::kNoSuchPort},
      {{"BA:in", "Aurora:in"}, "a", std::size_t{1}},
      {{"synth:in", "Synth:in"}, "synth:IN", PortChoiceErrc::kAmbiguous},  // two differ only by case
      {{"synth:in", "Synth:in"}, "Synth:in", std::size_t{1}},              // but the exact one wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(Chosen(ChoosePort(c.names, c.text)), c.want);
  }
}

TEST(PortCandidates, OffersWhatTheTextCouldHaveMeant) {
  EXPECT_EQ(PortCandidates(kPorts, "midi_in"), (Names{"synth:midi_in", "synth:midi_in_2"}));
  EXPECT_EQ(PortCandidates({"BA:in", "XA:out"}, "a:in"), (Names{"BA:in"}));  // contains it, not at a word
  EXPECT_EQ(PortCandidates(kPorts, "nothing like it"), kPorts);
}

}  // namespace
}  // namespace pelikor::midi
