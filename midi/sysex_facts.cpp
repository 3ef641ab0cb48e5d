// The table of facts about SysEx messages: manufacturers' IDs and the
// universal messages, from the MIDI manufacturers' ID list and the MIDI 1.0
// universal SysEx list. Only IDs known for certain are listed; any other is
// shown by its bytes.

#include <algorithm>
#include <array>

#include "midi/sysex_meaning.h"

namespace pelikor::midi {

namespace {

// One manufacturer's row. The ID's length is part of the key, because the same number can stand in
// both forms: 0x07 and 0x41 are each listed once with one byte and once with three, for different
// makers.
struct Maker {
  int id_bytes;
  std::uint32_t id;  // three-byte IDs as 0x00XXYY
  std::string_view name;
};

// Lookup compares both length and number, and no pair occurs twice, so the order of rows does not
// matter; a new row must keep its pair unique. to_array takes the count from the list. The names
// are string literals, so views of them stay valid for the whole run.
constexpr std::array kMakers = std::to_array<Maker>({
    {3, 0x000007, "Digital Music Corp."},
    {3, 0x00000E, "Alesis"},
    {3, 0x00001B, "Peavey"},
    {3, 0x000041, "Microsoft"},
    {3, 0x000066, "Mackie"},
    {3, 0x00201F, "TC Electronic"},
    {3, 0x002029, "Focusrite/Novation"},
    {3, 0x002032, "Behringer"},
    {3, 0x002033, "Access"},
    {3, 0x00203C, "Elektron"},
    {3, 0x00206B, "Arturia"},
    {3, 0x002109, "Native Instruments"},
    {1, 0x01, "Sequential Circuits"},
    {1, 0x04, "Moog"},
    {1, 0x05, "Passport Designs"},
    {1, 0x06, "Lexicon"},
    {1, 0x07, "Kurzweil"},
    {1, 0x08, "Fender"},
    {1, 0x0A, "AKG Acoustics"},
    {1, 0x0F, "Ensoniq"},
    {1, 0x10, "Oberheim"},
    {1, 0x11, "Apple"},
    {1, 0x13, "Digidesign"},
    {1, 0x15, "JLCooper"},
    {1, 0x16, "Lowrey"},
    {1, 0x18, "E-mu"},
    {1, 0x1A, "ART"},
    {1, 0x1B, "Baldwin"},
    {1, 0x1C, "Eventide"},
    {1, 0x21, "SIEL"},
    {1, 0x24, "Hohner"},
    {1, 0x29, "PPG"},
    {1, 0x2F, "Elka"},
    {1, 0x30, "Dynacord"},
    {1, 0x33, "Clavia"},
    {1, 0x3A, "Steinberg"},
    {1, 0x3E, "Waldorf"},
    {1, 0x3F, "Quasimidi"},
    {1, 0x40, "Kawai"},
    {1, 0x41, "Roland"},
    {1, 0x42, "Korg"},
    {1, 0x43, "Yamaha"},
    {1, 0x44, "Casio"},
    {1, 0x47, "Akai"},
    {1, 0x48, "JVC"},
    {1, 0x4C, "Sony"},
    {1, 0x4E, "Teac"},
    {1, 0x51, "Fostex"},
    {1, 0x52, "Zoom"},
});

// One universal message, or a whole family under one sub-ID 1 when sub2 is -1. The fields are int,
// not bytes, so that -1 can stand beside the values 00 to 7F.
struct Universal {
  int kind;     // 7E or 7F
  int sub1;
  int sub2;     // -1: any
  std::string_view name;
  // Set where the two bytes after sub-ID 2 form one number; MeaningOf reads a value just for such
  // rows.
  bool fourteen_bit = false;
};

// A family may have exact rows and a -1 row together: 7F 06 44 finds its own name, while 7F 06 0E
// falls back to "MMC Command". Without a -1 row an unlisted sub-ID 2 has no name, as with 7E 06
// 03.
constexpr std::array kUniversals = std::to_array<Universal>({
    // Non-real time (7E).
    {0x7E, 0x01, -1, "Sample Dump Header"},
    {0x7E, 0x02, -1, "Sample Data Packet"},
    {0x7E, 0x03, -1, "Sample Dump Request"},
    {0x7E, 0x04, -1, "MIDI Time Code Cueing"},
    {0x7E, 0x05, -1, "Sample Dump Extension"},
    {0x7E, 0x06, 0x01, "Identity Request"},
    {0x7E, 0x06, 0x02, "Identity Reply"},
    {0x7E, 0x07, -1, "File Dump"},
    {0x7E, 0x08, -1, "MIDI Tuning Standard"},
    {0x7E, 0x09, 0x01, "GM System On"},
    {0x7E, 0x09, 0x02, "GM System Off"},
    {0x7E, 0x09, 0x03, "GM2 System On"},
    {0x7E, 0x0A, 0x01, "DLS On"},
    {0x7E, 0x0A, 0x02, "DLS Off"},
    {0x7E, 0x7B, -1, "End of File"},
    {0x7E, 0x7C, -1, "Wait"},
    {0x7E, 0x7D, -1, "Cancel"},
    {0x7E, 0x7E, -1, "NAK"},
    {0x7E, 0x7F, -1, "ACK"},
    // Real time (7F).
    {0x7F, 0x01, 0x01, "MTC Full Message"},
    {0x7F, 0x01, 0x02, "MTC User Bits"},
    {0x7F, 0x02, -1, "MIDI Show Control"},
    {0x7F, 0x03, -1, "Notation Information"},
    {0x7F, 0x04, 0x01, "Master Volume", true},
    {0x7F, 0x04, 0x02, "Master Balance", true},
    {0x7F, 0x04, 0x03, "Master Fine Tuning", true},
    {0x7F, 0x04, 0x04, "Master Coarse Tuning"},
    {0x7F, 0x04, 0x05, "Global Parameter Control"},
    {0x7F, 0x05, -1, "Real Time MTC Cueing"},
    {0x7F, 0x06, 0x01, "MMC Stop"},
    {0x7F, 0x06, 0x02, "MMC Play"},
    {0x7F, 0x06, 0x03, "MMC Deferred Play"},
    {0x7F, 0x06, 0x04, "MMC Fast Forward"},
    {0x7F, 0x06, 0x05, "MMC Rewind"},
    {0x7F, 0x06, 0x06, "MMC Record Strobe"},
    {0x7F, 0x06, 0x07, "MMC Record Exit"},
    {0x7F, 0x06, 0x08, "MMC Record Pause"},
    {0x7F, 0x06, 0x09, "MMC Pause"},
    {0x7F, 0x06, 0x0A, "MMC Eject"},
    {0x7F, 0x06, 0x0B, "MMC Chase"},
    {0x7F, 0x06, 0x0C, "MMC Command Error Reset"},
    {0x7F, 0x06, 0x0D, "MMC Reset"},
    {0x7F, 0x06, 0x40, "MMC Write"},
    {0x7F, 0x06, 0x44, "MMC Locate"},
    {0x7F, 0x06, 0x47, "MMC Shuttle"},
    {0x7F, 0x06, -1, "MMC Command"},
    {0x7F, 0x07, -1, "MMC Response"},
    {0x7F, 0x08, 0x02, "Single Note Tuning Change"},
    {0x7F, 0x09, 0x01, "Channel Pressure Destination"},
    {0x7F, 0x09, 0x02, "Key Pressure Destination"},
    {0x7F, 0x09, 0x03, "Controller Destination"},
    {0x7F, 0x0A, 0x01, "Key-Based Instrument Control"},
});

// Two passes make the answer independent of the order of rows. The pointer leads into the constant
// table and is nullptr when neither pass matches.
const Universal* FindUniversal(int kind_byte, int sub_id1, int sub_id2) {
  // An exact entry first, then the one for the whole sub-ID 1.
  for (const auto& u : kUniversals) {
    // The test for sub_id2 >= 0 leaves a query of -1 to the second pass; here it would equal the
    // family rows.
    if (u.kind == kind_byte && u.sub1 == sub_id1 && u.sub2 == sub_id2 && sub_id2 >= 0) return &u;
  }
  // Reached with an unlisted sub-ID 2 or with none. A query of 7E 09 without sub-ID 2 finds
  // nothing, since that group has exact rows alone.
  for (const auto& u : kUniversals) {
    if (u.kind == kind_byte && u.sub1 == sub_id1 && u.sub2 == -1) return &u;
  }
  return nullptr;
}

}  // namespace

// Needs the ID's length as well as its number: asking for 0x41 with 3 instead of 1 gives another
// maker's name, not an empty result.
std::string_view ManufacturerName(std::uint32_t id, int id_bytes) {
  const auto it = std::find_if(kMakers.begin(), kMakers.end(),
                               [&](const Maker& m) { return m.id_bytes == id_bytes && m.id == id; });
  return it != kMakers.end() ? it->name : std::string_view();
}

// May return a family's name for a sub-ID 2 that the table does not list. MeaningOf passes -1 when
// the message ends after sub-ID 1.
std::string_view UniversalName(int kind_byte, int sub_id1, int sub_id2) {
  const Universal* u = FindUniversal(kind_byte, sub_id1, sub_id2);
  return u ? u->name : std::string_view();
}

// Uses the same lookup as UniversalName, so name and value come from one row. An unknown message
// gives false.
bool HasFourteenBitValue(int kind_byte, int sub_id1, int sub_id2) {
  const Universal* u = FindUniversal(kind_byte, sub_id1, sub_id2);
  return u && u->fourteen_bit;
}

}  // namespace pelikor::midi
