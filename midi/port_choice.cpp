/*
 * Turns what the user typed into an index in a list of port names, and gathers names to offer when
 * that fails. ChoosePort tries an exact name, then a number, then a word match, and the first rule
 * that applies decides. PortCandidates falls back to a looser search.
 */
#include "midi/port_choice.h"

#include <algorithm>
#include <charconv>

namespace pelikor::midi {
namespace {

// Folds ASCII letters only; the bytes of other UTF-8 letters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         static_cast<unsigned char>(c) >= 0x80;  // a UTF-8 letter counts as one
}

bool SameAt(std::string_view name, std::size_t at, std::string_view text) {
  if (at + text.size() > name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(name[at + i]) != Lower(text[i])) return false;
  return true;
}

// text at the start of name or of one of its words, ignoring case.
bool StartsAWord(std::string_view name, std::string_view text) {
  for (std::size_t at = 0; at + text.size() <= name.size(); ++at) {
    // For "A:in" in "BA:in", position 1 follows the letter B, so it is no boundary and the match
    // is refused. text must not be empty, since front() is read; both callers see to that.
    const bool boundary = at == 0 || !IsWordChar(name[at - 1]) || !IsWordChar(text.front());
    if (boundary && SameAt(name, at, text)) return true;
  }
  return false;
}

bool ContainsAnyCase(std::string_view name, std::string_view text) {
  for (std::size_t at = 0; at + text.size() <= name.size(); ++at)
    if (SameAt(name, at, text)) return true;
  return false;
}

}  // namespace

Result<std::size_t, PortChoiceErrc> ChoosePort(const std::vector<std::string>& names, std::string_view text) {
  if (text.empty()) return Fail(PortChoiceErrc::kNoSuchPort);
  if (const auto exact = std::find(names.begin(), names.end(), text); exact != names.end())
    return static_cast<std::size_t>(exact - names.begin());

  // All digits means a number and nothing else: with 3 ports, "24" fails even if a name contains
  // 24. A number too large for size_t fails through ec.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::size_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || number >= names.size()) return Fail(PortChoiceErrc::kNoSuchPort);
    return number;
  }

  // names.size() stands for nothing found yet, so a second match shows as ambiguity.
  std::size_t found = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!StartsAWord(names[i], text)) continue;
    if (found != names.size()) return Fail(PortChoiceErrc::kAmbiguous);
    found = i;
  }
  if (found == names.size()) return Fail(PortChoiceErrc::kNoSuchPort);
  return found;
}

std::vector<std::string> PortCandidates(const std::vector<std::string>& names, std::string_view text) {
  std::vector<std::string> matched, containing;
  for (const std::string& name : names) {
    if (!text.empty() && StartsAWord(name, text)) matched.push_back(name);
    if (!text.empty() && ContainsAnyCase(name, text)) containing.push_back(name);
  }
  if (matched.size() > 1) return matched;
  // An empty text matches nothing above and so gets the whole list.
  return containing.empty() ? names : containing;
}

}  // namespace pelikor::midi
