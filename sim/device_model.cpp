/*
 * Answers command lines from a memory image, with no timing or I/O. Handle takes the command
 * letter after the leading space, reads a decimal number off the rest and works on the bank last
 * chosen with I. Reads are shaped by CharReply or ByteReply; writes set written_, which the owner
 * collects through TakeWritten. A line that does not parse to its end changes nothing and gets no
 * reply.
 */
#include "sim/device_model.h"

#include <charconv>
#include <cstdio>

#include "core/cp1250.h"

namespace pelikor::sim {

namespace {

// A decimal number standing alone at the start of s; advances s past it.
std::optional<int> TakeNumber(std::string_view& s) {
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars skips no blanks and reports overflow in ec, but it does accept a minus sign, so
  // callers check for negative values themselves.
  if (ec != std::errc() || p == s.data()) return std::nullopt;
  s.remove_prefix(static_cast<std::size_t>(p - s.data()));
  return v;
}

std::optional<int> Address(std::string_view& s) {
  auto a = TakeNumber(s);
  if (!a || *a < 0 || *a >= kBankBytes) return std::nullopt;
  return a;
}

std::string ThreeDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

std::string Bracketed(int address) { return "<" + std::to_string(address) + ">"; }

std::string CharReply(char c, int address, ReplyStyle style) {
  const std::string ch(1, c);
  switch (style) {
    case ReplyStyle::kPlain: return ch;
    case ReplyStyle::kEcho: return ch + Bracketed(address);
    case ReplyStyle::kPacked: return ch + ThreeDigits(address);
  }
  return ch;
}

std::string ByteReply(int value, int address, ReplyStyle style, Padding padding) {
  char buf[8];
  // Each form is three characters wide and follows a three-character prefix in all styles, so the
  // value stays in characters 4 to 6: 9 becomes "009", "  9" or "9  ".
  const char* format = padding == Padding::kZero ? "%03d" : padding == Padding::kBlank ? "%3d" : "%-3d";
  std::snprintf(buf, sizeof buf, format, value);
  const std::string v = buf;
  switch (style) {
    case ReplyStyle::kPlain: return "B= " + v;
    case ReplyStyle::kEcho: return "R: " + v + Bracketed(address);
    case ReplyStyle::kPacked: return ThreeDigits(address) + v;
  }
  return "B= " + v;
}

}  // namespace

std::string DeviceModel::Greeting() {
  return Utf8ToCp1250("Pelikor SysEx paměť 64×32 B, verze 1.0").value_or("Pelikor");
}

std::string DeviceModel::EndReply() { return Utf8ToCp1250("Spojení ukončeno").value_or("Bye"); }

std::optional<std::string> DeviceModel::Handle(std::string_view line) {
  if (line.empty()) return Greeting();
  if (line == "E") return EndReply();
  if (line.size() < 3 || line[0] != ' ') return std::nullopt;
  const char op = line[1];
  std::string_view rest = line.substr(2);
  auto& bank = memory_[static_cast<std::size_t>(bank_)];
  switch (op) {
    case 'I':
      if (auto b = TakeNumber(rest); b && rest.empty() && *b >= 0 && *b < kBanks) bank_ = *b;
      return std::nullopt;
    case 'A':
      if (auto a = Address(rest); a && rest.empty()) return CharReply(static_cast<char>(bank[*a]), *a, style);
      return std::nullopt;
    case 'R':
      if (auto a = Address(rest); a && rest.empty())
        return ByteReply(bank[*a], *a, style, padding.value_or(InfoOf(style).padding));
      return std::nullopt;
    case 'P':
      // What is left must be one space and one character: " P32 S" leaves " S" and stores S at 32.
      if (auto a = Address(rest); a && rest.size() == 2 && rest[0] == ' ') {
        bank[*a] = static_cast<std::uint8_t>(rest[1]);
        written_ = true;
      }
      return std::nullopt;
    case 'W':
      if (auto a = Address(rest); a && rest.size() >= 2 && rest[0] == ' ') {
        rest.remove_prefix(1);
        if (auto v = TakeNumber(rest); v && rest.empty() && *v >= 0 && *v <= 255) {
          // With corrupt_address 48, " W48 9" stores 8 and " W48 240" stores 241. The default -1
          // matches no address.
          bank[*a] = static_cast<std::uint8_t>(*a == corrupt_address ? *v ^ 1 : *v);
          written_ = true;
        }
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace pelikor::sim
