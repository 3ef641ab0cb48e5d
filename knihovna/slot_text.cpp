#include "knihovna/slot_text.h"

#include "core/cp1250.h"
#include "knihovna/library_texts.h"
#include "slots/entry_gate.h"
#include "slots/slot_address.h"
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

constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEnd = 0xF7;

// Why bytes are not a whole message, or could not become one by typing on.
// pending: a digit typed whose pair is still to come.
std::optional<EntryProblem> ShapeProblem(const std::vector<std::uint8_t>& bytes, std::optional<char> pending,
                                         bool finished) {
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  if (bytes.empty()) {
    // The first pair can still become F0 only if it begins with F.
    if (pending && digit(*pending) != 0xF) return EntryProblem::kDataNoF0;
    return std::nullopt;
  }
  if (bytes.front() != kSysexStart) return EntryProblem::kDataNoF0;
  for (std::size_t j = 1; j < bytes.size(); ++j) {
    if (bytes[j] == kSysexEnd) {
      if (j + 1 < bytes.size() || pending) return EntryProblem::kDataAfterF7;
      return std::nullopt;
    }
    if (bytes[j] >= 0x80) return EntryProblem::kDataHighByte;
  }
  // A pair begun with 8 to E cannot be a data byte; one begun with F may be the F7.
  if (pending && digit(*pending) >= 8 && digit(*pending) != 0xF) return EntryProblem::kDataHighByte;
  if (finished || bytes.size() >= static_cast<std::size_t>(kMessageLength)) return EntryProblem::kDataNoF7;
  return std::nullopt;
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
    case EntryProblem::kDataNoF0: return std::string(text::kDataNoF0);
    case EntryProblem::kDataHighByte: return std::string(text::kDataHighByte);
    case EntryProblem::kDataNoF7: return std::string(text::kDataNoF7);
    case EntryProblem::kDataAfterF7: return std::string(text::kDataAfterF7);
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
  auto bytes = ParseMessageHex(text);
  std::optional<char> pending;
  if (!bytes) {
    // An unpaired digit is what a pair being typed looks like: the pairs
    // before it are held to the rules, and the digit as far as it goes.
    if (bytes.error().code != HexErrc::kUnpairedDigit) return ProblemOf(bytes.error().code);
    const std::size_t at = bytes.error().offset;
    pending = text[at];
    // Only the pair being typed at the end is pending; an odd run before a
    // blank is kDataOddDigits, said once the entry is finished.
    if (text.find_first_not_of(" \t\r\n\v\f", at + 1) != std::string_view::npos) pending.reset();
    bytes = ParseMessageHex(text.substr(0, at));
    if (!bytes) return ProblemOf(bytes.error().code);
  }
  return ShapeProblem(*bytes, pending, false);
}

Result<Message, EntryProblem> MessageFromText(std::string_view text) {
  auto bytes = ParseMessageHex(text);
  if (!bytes) return Fail(ProblemOf(bytes.error().code));
  if (bytes->empty()) return Message{kSysexStart, kSysexEnd};
  // The one gate of the device's rules; its reason in the window's words.
  auto gated = GateMessage(*bytes);
  if (!gated) {
    switch (gated.error().fault) {
      case EntryFault::kMessageNoStart: return Fail(EntryProblem::kDataNoF0);
      case EntryFault::kMessageDataByte: return Fail(EntryProblem::kDataHighByte);
      case EntryFault::kMessageAfterEnd: return Fail(EntryProblem::kDataAfterF7);
      default: return Fail(EntryProblem::kDataNoF7);
    }
  }
  return std::move(*gated);
}

std::string DescriptionText(const std::string& field) {
  const auto end = field.find_last_not_of(' ');
  return Cp1250ToUtf8ForDisplay(end == std::string::npos ? std::string() : field.substr(0, end + 1));
}

std::string MessageText(const Message& message) { return FormatMessageHex(message, HexSpacing::kBetweenBytes); }

}  // namespace pelikor::knihovna
