#include "knihovna/slot_text.h"

#include <algorithm>

#include "core/cp1250.h"
#include "core/hex_text.h"
#include "knihovna/library_texts.h"
#include "slots/slot_address.h"
#include "slots/slot_contents.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int DigitValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

}  // namespace

std::string ProblemText(EntryProblem p) {
  using wording::Sentence;
  switch (p) {
    case EntryProblem::kDescriptionTooLong: return Sentence(wording::msg::kDescriptionTooLong);
    case EntryProblem::kDescriptionNotCp1250: return Sentence(wording::msg::kDescriptionNotCp1250);
    case EntryProblem::kDescriptionControl: return Sentence(wording::msg::kDescriptionControl);
    case EntryProblem::kDataBadChar: return Sentence(wording::msg::kMessageNotHex);
    case EntryProblem::kDataTooLong: return Sentence(wording::msg::kMessageTooLong);
    case EntryProblem::kDataOddDigits: return std::string(text::kDataOddDigits);
  }
  return {};
}

std::optional<EntryProblem> DescriptionTypingProblem(std::string_view utf8) {
  const auto bytes = Utf8ToCp1250(utf8);
  if (!bytes) return EntryProblem::kDescriptionNotCp1250;
  // Windows-1250 has one byte per character, so the byte count is the length.
  if (bytes->size() > static_cast<std::size_t>(kDescriptionLength)) return EntryProblem::kDescriptionTooLong;
  if (!DescriptionField(*bytes)) return EntryProblem::kDescriptionControl;
  return std::nullopt;
}

Result<std::string, EntryProblem> DescriptionFromText(std::string_view utf8) {
  if (const auto p = DescriptionTypingProblem(utf8)) return Fail(*p);
  return *DescriptionField(*Utf8ToCp1250(utf8));
}

std::optional<EntryProblem> DataTypingProblem(std::string_view text) {
  int digits = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (!IsHexDigit(c)) return EntryProblem::kDataBadChar;
    ++digits;
  }
  if (digits > 2 * kMessageLength) return EntryProblem::kDataTooLong;
  return std::nullopt;
}

Result<Message, EntryProblem> MessageFromText(std::string_view text) {
  if (const auto p = DataTypingProblem(text)) return Fail(*p);
  std::string digits;
  std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c != ' '; });
  if (digits.size() % 2 != 0) return Fail(EntryProblem::kDataOddDigits);
  Message bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(DigitValue(digits[i]) * 16 + DigitValue(digits[i + 1])));
  return bytes;
}

std::string DescriptionText(const std::string& field) {
  const auto end = field.find_last_not_of(' ');
  return Cp1250ToUtf8ForDisplay(end == std::string::npos ? std::string() : field.substr(0, end + 1));
}

std::string MessageText(const Message& message) {
  std::string out;
  for (const auto b : message) {
    if (!out.empty()) out += ' ';
    out += HexText(b);
  }
  return out;
}

}  // namespace pelikor::knihovna
