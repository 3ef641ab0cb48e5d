/*
 * Picks the sentence for a PlanError by its code and fills in the fields MakePlan set for that
 * code. Each code has a case that returns and the switch has no default, so the empty string at
 * the end is left for a value outside the enum. A new code needs a case here, or its refusal would
 * print as an empty line.
 */
#include "cli/plan_error_text.h"

#include "cli/cli_messages.h"
#include "midi/sysex_check.h"
#include "wording/entry_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::cli {

using wording::Format;

namespace {

// 0, 2, 3, 4, 7 -> "0, 2-4, 7": rising positions, runs as ranges.
std::string ListText(const std::vector<int>& positions) {
  std::string out;
  for (std::size_t i = 0; i < positions.size();) {
    // j runs to the last position of the run that starts at i. In the example above, i = 1 (slot
    // 2) takes j to 3 (slot 4), adds "2-4" and goes on at index 4; a lone slot keeps j at i and
    // gets no dash.
    std::size_t j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(positions[i]);
    if (j > i) out += "-" + std::to_string(positions[j]);
    i = j + 1;
  }
  return out;
}

// Without an entry the text is empty, so the optional is not read when unset.
std::string EntryText(const PlanError& e) { return e.entry ? wording::EntryRefusalText(*e.entry) : std::string(); }

}  // namespace

std::string PlanErrorText(const PlanError& e) {
  switch (e.code) {
    case PlanErrc::kBadPosition:
      return Format(msg::kBadPositionText, e.given);
    case PlanErrc::kBadPositions:
      return Format(msg::kBadPositions, e.given);
    case PlanErrc::kBadInterval:
      return Format(msg::kBadInterval, e.given);
    case PlanErrc::kRequestWithoutTo:
      return std::string(msg::kRequestNeedsTo);
    case PlanErrc::kBadRequest:
      return Format(msg::kBadRequest, midi::kLongestRequest, e.given);
    case PlanErrc::kBadMidiSystem:
      return Format(msg::kBadMidiSystem, e.given);
    case PlanErrc::kBadTimeout:
      return Format(msg::kBadTimeout, e.given);
    case PlanErrc::kBadDescription:
      return EntryText(e);
    case PlanErrc::kBadData:
      return EntryText(e) + "\n" + std::string(msg::kBadData);
    case PlanErrc::kBadSlots:
      return Format(msg::kBadSlots, e.given);
    case PlanErrc::kBadFileName:
      return Format(wording::msg::kBadFileName, e.given);
    case PlanErrc::kNoUndoFolder:
      return std::string(wording::msg::kNoUndoFolder) + std::string(msg::kWriteWithoutUndo);
    case PlanErrc::kNoUndoFile:
      return Format(wording::msg::kNoUndoFile, e.given);
    case PlanErrc::kNoUndoFileForPort:
      return Format(msg::kNoUndoFileForPort, e.given, wording::EscapedText(e.port), e.other_ports);
    case PlanErrc::kFileRefused: {
      std::string said;
      // The newline goes between refusals only. The whole text is one Err call, so StdConsole puts
      // the program's name before its first line alone.
      for (const auto& r : e.refusals) said += (said.empty() ? "" : "\n") + wording::BackupErrorText(r, e.given);
      return said;
    }
    case PlanErrc::kNothingSelected:
      return Format(msg::kNothingSelected, e.given);
    case PlanErrc::kSlotsNotInFile:
      // comparing changes only the wording; the file and slots are filled in alike.
      return Format(e.comparing ? msg::kSelectedNotInFileToCompare : msg::kSelectedNotInFile, e.given,
                    ListText(e.slots));
    case PlanErrc::kNoMessages:
      return Format(msg::kNoMessages, e.given);
    case PlanErrc::kTooManyMessages:
      return Format(msg::kTooManyMessages, e.given, e.messages, e.wanted);
    case PlanErrc::kSlotsWithoutMessage:
      return Format(e.comparing ? msg::kSlotsWithoutMessageToCompare : msg::kSlotsWithoutMessage, e.given, e.messages,
                    e.wanted, ListText(e.slots));
  }
  return {};
}

}  // namespace pelikor::cli
