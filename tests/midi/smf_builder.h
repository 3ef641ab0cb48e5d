#pragma once
// Builds Standard MIDI Files byte by byte for the tests of the .mid reader.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pelikor::test {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline Bytes Vlq(std::uint32_t v) {
  Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
  return out;
}

inline Bytes Be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline Bytes Chunk(const std::string& id, const Bytes& body) {
  Bytes out(id.begin(), id.end());
  Append(out, Be32(static_cast<std::uint32_t>(body.size())));
  Append(out, body);
  return out;
}

// An event with delta time 0: a status and its data as given.
inline Bytes Event(std::initializer_list<std::uint8_t> bytes) {
  Bytes out{0x00};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// A SysEx (F0) or continuation/escape (F7) event: status, length, data.
inline Bytes LengthEvent(std::uint8_t status, const Bytes& data) {
  Bytes out{0x00, status};
  Append(out, Vlq(static_cast<std::uint32_t>(data.size())));
  Append(out, data);
  return out;
}

inline Bytes EndOfTrack() { return {0x00, 0xFF, 0x2F, 0x00}; }

inline Bytes Smf(const std::vector<Bytes>& tracks, std::uint16_t format = 1) {
  Bytes header = {0x00, static_cast<std::uint8_t>(format), 0x00, static_cast<std::uint8_t>(tracks.size()), 0x01, 0xE0};
  Bytes out = Chunk("MThd", header);
  for (const auto& t : tracks) Append(out, Chunk("MTrk", t));
  return out;
}

inline Bytes Track(std::initializer_list<Bytes> events) {
  Bytes out;
  for (const auto& e : events) Append(out, e);
  return out;
}

}  // namespace pelikor::test
