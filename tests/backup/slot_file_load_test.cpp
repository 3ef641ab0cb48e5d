// Loading a slot file: the good entries, each bad one named, and the file's extent.

#include "backup/slot_file_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "wording/entry_text.h"
#include "wording/error_text.h"

namespace pelikor::backup {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Raw(const Bytes& b) { return {b.begin(), b.end()}; }

// The entries go in as text, unparsed, so a test can pass a duplicate key or a faulty value.
std::string Slots(const std::string& entries) { return R"({"device": "P", "slots": [)" + entries + "]}"; }

// One bad entry costs just itself: of four, the entries at index 0 and 2 load, and 1 and 3 are
// refused with their reasons.
TEST(LoadSlots, AJsonFileGivesItsGoodEntriesAndNamesTheBadOnes) {
  const auto loaded = LoadSlotBytes(Slots(R"(
      {"position": 7, "description": "sedm", "message": "F0 41 F7"},
      {"position": 9, "description": "devět", "message": "F0 41"},
      {"position": 2, "description": "dva", "message": "F0F7"},
      {"position": 70, "description": "x", "message": "F0F7"})"),
                                    BackupFormat::kJson);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->device, "P");
  ASSERT_EQ(loaded->entries.size(), 2u);
  EXPECT_EQ(loaded->entries[0].position, 7);
  // The 4 letters are padded with 12 spaces to the 16 cells of a description.
  EXPECT_EQ(loaded->entries[0].cells.description, std::string("sedm            "));
  // Hex pairs may have spaces between them, as here, or none, as F0F7 in slot 2.
  EXPECT_EQ(loaded->entries[0].cells.message, (Bytes{0xF0, 0x41, 0xF7}));
  EXPECT_EQ(loaded->entries[1].position, 2);
  // The extent: every position the file holds, the refused slot 9 too.
  EXPECT_EQ(loaded->extent.format, BackupFormat::kJson);
  // In the order of the file, not sorted. Position 70 is missing because no such slot exists.
  EXPECT_EQ(loaded->extent.positions, (std::vector<int>{7, 9, 2}));
  ASSERT_EQ(loaded->refused.size(), 2u);
  EXPECT_EQ(loaded->refused[0].position, 9);
  EXPECT_EQ(loaded->refused[0].entry, 1);
  EXPECT_EQ(loaded->refused[0].field, EntryField::kMessage);
  EXPECT_EQ(loaded->refused[0].fault, EntryFault::kMessageNoEnd);
  // entry counts from 0, so it is 3 here, while the text below says 4. položka. It is what names
  // an entry whose position is no slot.
  EXPECT_EQ(loaded->refused[1].entry, 3);
  EXPECT_EQ(loaded->refused[1].fault, EntryFault::kPositionOutOfRange);

  // A caller that takes all or nothing has the first one as the file's error.
  const auto first = FirstRefusal(*loaded);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(wording::BackupErrorText(*first, "b.json"),
            "Soubor b.json, slot 9: zpráva F0 41 má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by "
            "pokračovalo do bajtů za ní, takže by ji nikdy nevrátilo, jak je");
  EXPECT_EQ(wording::EntryRefusalText(loaded->refused[1]), "4. položka: pozice 70 není od 0 do 63.");
}

// Unlike a bad value, a repeated key fails the whole load, since which of the two values was meant
// is unknown.
TEST(LoadSlots, ADuplicateKeyRefusesTheFile) {
  // entry is the index within slots, or -1 when the repeated key stands outside the entries. An
  // empty said leaves the wording unchecked.
  const struct {
    std::string text;
    std::string key;
    int entry;
    std::string said;
  } cases[] = {
      {Slots(R"({"position": 1, "position": 2, "description": "x", "message": "F0F7"})"), "position", 0,
       "Soubor b.json, 1. položka: klíč \"position\" je v položce dvakrát; nelze říct, která hodnota platí"},
      {Slots(R"({"position": 1, "description": "x", "message": "F0F7"},
                {"position": 2, "description": "x", "message": "F0F7", "message": "F0 41 F7"})"),
       "message", 1, ""},
      {R"({"slots": [], "slots": [{"position": 1, "description": "x", "message": "F0F7"}]})", "slots", -1,
       "Soubor b.json: klíč \"slots\" je v jednom objektu dvakrát; nelze říct, která hodnota platí."},
      {R"({"device": "a", "slots": [], "device": "b"})", "device", -1, ""},
  };
  for (const auto& c : cases) {
    const auto loaded = LoadSlotBytes(c.text, BackupFormat::kJson);
    ASSERT_FALSE(loaded.ok()) << c.text;
    EXPECT_EQ(loaded.error().code, BackupErrc::kDuplicateKey) << c.text;
    EXPECT_EQ(loaded.error().text, c.key) << c.text;
    EXPECT_EQ(loaded.error().entry, c.entry) << c.text;
    if (!c.said.empty()) {
      EXPECT_EQ(wording::BackupErrorText(loaded.error(), "b.json"), c.said);
    }
  }
  // The same key in two objects is no duplicate.
  EXPECT_TRUE(LoadSlotBytes(Slots(R"({"position": 1, "description": "x", "message": "F0F7"},
                                     {"position": 2, "description": "x", "message": "F0F7"})"),
                            BackupFormat::kJson)
                  .ok());
}

TEST(LoadSlots, ASyxFileGivesItsMessagesFromTheFirstSlot) {
  // Four messages, the second of 20 bytes.
  const std::string file = Raw({0xF0, 0x01, 0xF7}) + Raw({0xF0}) + std::string(18, '\x01') + Raw({0xF7}) +
                           Raw({0xF0, 0x02, 0xF7, 0xF0, 0x03, 0xF7});

  // From slot 61 the four messages fall on 61, 62, 63 and 64. The last slot is 63, so one counts
  // in past_end and is neither loaded nor refused.
  const auto loaded = LoadSlotBytes(file, BackupFormat::kSyx, 61);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->extent.format, BackupFormat::kSyx);
  EXPECT_EQ(loaded->extent.messages, 4);
  EXPECT_EQ(loaded->extent.first, 61);
  EXPECT_EQ(loaded->past_end, 1);
  ASSERT_EQ(loaded->entries.size(), 2u);
  // A .syx file carries no descriptions, hence nullopt rather than a blank one.
  EXPECT_EQ(loaded->entries[0], (PlacedSlot{61, {std::nullopt, Bytes{0xF0, 0x01, 0xF7}}}));
  // A refused message still uses up its slot: the third one stays at 63 and does not move down to
  // 62.
  EXPECT_EQ(loaded->entries[1], (PlacedSlot{63, {std::nullopt, Bytes{0xF0, 0x02, 0xF7}}}));
  ASSERT_EQ(loaded->refused.size(), 1u);
  EXPECT_EQ(loaded->refused[0].position, 62);
  EXPECT_EQ(loaded->refused[0].entry, 1);
  EXPECT_EQ(loaded->refused[0].fault, EntryFault::kMessageTooLong);

  // What is no .syx at all stays the file's fault.
  const auto broken = LoadSlotBytes(Raw({0xF0, 0xF7, 0x0A}), BackupFormat::kSyx);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().code, BackupErrc::kSyxNoStart);
  // F0 F7 takes offsets 0 and 1; the 0A at 2 stands where the next F0 should.
  EXPECT_EQ(broken.error().offset, 2);
  // A message cut short by the next is refused by itself.
  const auto cut = LoadSlotBytes(Raw({0xF0, 0x01, 0xF0, 0x02, 0xF7}), BackupFormat::kSyx);
  ASSERT_TRUE(cut.ok());
  ASSERT_EQ(cut->refused.size(), 1u);
  EXPECT_EQ(cut->refused[0].fault, EntryFault::kMessageNoEnd);
  EXPECT_EQ(cut->entries.size(), 1u);
  // Without a first slot given, counting starts at 0: the cut message takes slot 0, the whole one
  // slot 1.
  EXPECT_EQ(cut->entries[0].position, 1);
}

TEST(LoadSlots, FromDiskByTheName) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "slot_file_load";
  // A folder left by an earlier run does no harm: it is accepted, and the files are written over.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.json") << Slots(R"({"position": 4, "description": "x", "message": "F0F7"})");
  std::ofstream(dir / "a.SYX", std::ios::binary) << Raw({0xF0, 0x05, 0xF7});
  std::ofstream(dir / "a.txt") << "F0F7";
  const auto json = LoadSlotFile((dir / "a.json").string());
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(json->extent.positions, std::vector<int>{4});
  const auto syx = LoadSlotFile((dir / "a.SYX").string(), 3);
  ASSERT_TRUE(syx.ok());
  ASSERT_EQ(syx->entries.size(), 1u);
  EXPECT_EQ(syx->entries[0].position, 3);
  // The contents would be valid hex; it is the name that gives no format.
  EXPECT_FALSE(LoadSlotFile((dir / "a.txt").string()).ok());
  EXPECT_EQ(LoadSlotFile((dir / "none.json").string()).error().code, BackupErrc::kCannotRead);
  EXPECT_FALSE(LoadSlotBytes("", BackupFormat::kSyx, 64).ok());
}

}  // namespace
}  // namespace pelikor::backup
