#include "knihovna/slot_text.h"

#include "core/cp1250.h"
#include "knihovna/library_texts.h"
#include "slots/slot_text_codec.h"
#include "wording/error_text.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

EntryProblem ProblemOf(DescriptionErrc code) {
  switch (code) {
    case DescriptionErrc::kNotCp1250: return EntryProblem::kDescriptionNotCp1250;
    case DescriptionErrc::kTooLong: return EntryProblem::kDescriptionTooLong;
    case DescriptionErrc::kControl: return EntryProblem::kDescriptionControl;
  }
  return EntryProblem::kDescriptionControl;
}

EntryProblem ProblemOf(HexErrc code) {
  switch (code) {
    case HexErrc::kBadCharacter: return EntryProblem::kDataBadChar;
    case HexErrc::kTooManyBytes: return EntryProblem::kDataTooLong;
    case HexErrc::kUnpairedDigit: return EntryProblem::kDataOddDigits;
  }
  return EntryProblem::kDataBadChar;
}

}  // namespace

std::string ProblemText(EntryProblem p) {
  using wording::Sentence;
  switch (p) {
    case EntryProblem::kDescriptionTooLong: return Sentence(wording::DescriptionFaultText(DescriptionErrc::kTooLong));
    case EntryProblem::kDescriptionNotCp1250: return Sentence(wording::DescriptionFaultText(DescriptionErrc::kNotCp1250));
    case EntryProblem::kDescriptionControl: return Sentence(wording::DescriptionFaultText(DescriptionErrc::kControl));
    case EntryProblem::kDataBadChar: return Sentence(wording::msg::kMessageNotHex);
    case EntryProblem::kDataTooLong: return Sentence(wording::msg::kMessageTooLong);
    case EntryProblem::kDataOddDigits: return std::string(text::kDataOddDigits);
  }
  return {};
}

std::optional<EntryProblem> DescriptionTypingProblem(std::string_view utf8) {
  const auto field = DescriptionFieldFromUtf8(utf8);
  if (!field) return ProblemOf(field.error().code);
  return std::nullopt;
}

Result<std::string, EntryProblem> DescriptionFromText(std::string_view utf8) {
  auto field = DescriptionFieldFromUtf8(utf8);
  if (!field) return Fail(ProblemOf(field.error().code));
  return std::move(*field);
}

std::optional<EntryProblem> DataTypingProblem(std::string_view text) {
  const auto bytes = ParseMessageHex(text);
  // An unpaired digit is what a pair being typed looks like.
  if (!bytes && bytes.error().code != HexErrc::kUnpairedDigit) return ProblemOf(bytes.error().code);
  return std::nullopt;
}

Result<Message, EntryProblem> MessageFromText(std::string_view text) {
  auto bytes = ParseMessageHex(text);
  if (!bytes) return Fail(ProblemOf(bytes.error().code));
  return std::move(*bytes);
}

std::string DescriptionText(const std::string& field) {
  const auto end = field.find_last_not_of(' ');
  return Cp1250ToUtf8ForDisplay(end == std::string::npos ? std::string() : field.substr(0, end + 1));
}

std::string MessageText(const Message& message) { return FormatMessageHex(message, HexSpacing::kBetweenBytes); }

}  // namespace pelikor::knihovna
