// The companion's collection commands in-process against the simulator, in
// each reply style: put, add, save-set and apply-set move what they say, and
// only what differs; the rest never touch a port.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/collection_commands.h"
#include "collection/collection.h"
#include "core/cp1250.h"
#include "tests/collection/damaged_file.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/styled_slots.h"
#include "tests/support/test_folder.h"

namespace pelikor::testing {
namespace {

namespace fs = std::filesystem;
using cli::CollectionCommand;
using cli::Exit;

// Gives each test its own simulated device, folder and collection path. Run drives a command as
// the program would, Open and Sql reach the same file behind the command's back, and the device's
// recorded lines and memory snapshot show what the command did to the slots.
class CollectionCompanion : public ::testing::Test {
 protected:
  void SetUp() override {
    device = StartSim();
    // A fatal failure in SetUp makes googletest skip the test body, so Run and the tests can
    // dereference device without checking it.
    ASSERT_TRUE(device);
    dir = FreshTestFolder("pelikor-coll-cli");
    // Only the path is fixed here, no file is made. A test that never calls Open therefore starts
    // from a collection that does not exist yet.
    file = (dir / "s.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs one collection command against this test's file and device. The request is built anew for
  // each call and fill comes last, so it can add arguments or override the defaults set before it.
  Exit Run(CollectionCommand command, std::function<void(cli::Request&)> fill = {}) {
    cli::Request r;
    r.command = cli::CommandKind::kCollection;
    r.port = device->Path();
    r.collection.command = command;
    r.collection.file = file;
    if (fill) fill(r);
    // A fresh console for each run lets tests compare out and err whole, without text from the
    // command before. The link is not reset and stays the same for all runs of a test.
    console = {};
    return cli::RunCollection(r, link, console, stop.get_token());
  }
  // Goes to the collection library directly, on the file Run names, so a test can prepare entries
  // or check what a command stored.
  collection::Collection Open() { return std::move(collection::Collection::Open(file)).value(); }
  // Plants a row as an older version or another program could have left it.
  void Sql(const std::string& statement) {
    // A plain SQLite connection gets past the collection's own checks, which is how a row that Add
    // or SaveSet would not produce gets into the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // On success err is still null, which sqlite3_free accepts as a no-op.
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // How many commands the device was sent that write a cell.
  int Writes() const {
    // rfind with start position 0 can match only at the beginning of the line, so it serves as a
    // starts-with test. Each matching line adds true, that is 1.
    int n = 0;
    // " P": a character write, " W": a byte write.
    for (const auto& line : device->Lines()) n += line.rfind(" P", 0) == 0 || line.rfind(" W", 0) == 0;
    return n;
  }

  std::unique_ptr<sim::SimulatedDevice> device;
  TestPacer pacer;
  // Holds the address of pacer, so pacer has to stay declared above it: members are built in order
  // and destroyed in reverse, and the link must not outlive what it points to.
  DeviceLink link{{}, &pacer};
  cli::RecordingConsole console;
  // Supplies the token commands take for cancelling. No test here requests a stop, so commands run
  // to their end.
  std::stop_source stop;
  fs::path dir;
  std::string file;
};

using CollectionInStyle = InReplyStyle<CollectionCompanion>;

TEST_P(CollectionInStyle, PutWritesNameAndMessageOnlyWhereTheyDiffer) {
  // Stays open while Run works on the same file, so the Get further down also shows that this
  // handle sees what the command stored.
  auto c = Open();
  collection::NewMessage m;
  m.bytes = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  m.name = Utf8ToCp1250("GM zapnout").value();
  const auto id = c.Add(m)->id;
  ASSERT_EQ(Run(CollectionCommand::kPut, [&](cli::Request& r) {
              r.collection.id = std::to_string(id);
              r.position = "9";
            }),
            Exit::kDone)
      << console.err;
  EXPECT_EQ(console.out, "Slot 9 zapsán a ověřen.\n");
  auto expected = WithSlots(sim::ExampleMemory(), StyledSlots());
  // 22 bytes are the name padded with spaces to 16 (10 letters and 6 blanks) and the 6 message
  // bytes. Bytes of the slot after F7 are not touched in the expected image, so the comparison of
  // the whole memory also fails if put changes them or any other slot.
  std::copy_n("GM zapnout      \xF0\x7E\x7F\x09\x01\xF7", 22, SlotAt(expected, 9));
  EXPECT_EQ(device->MemorySnapshot(), expected);
  EXPECT_FALSE(c.Get(id)->last_used.empty());
  // Again: the slot holds it already, nothing is written.
  const int writes = Writes();
  // Proves that the counter saw the first put. Without it, the equality after the second put would
  // also hold for a counter stuck at zero.
  ASSERT_GT(writes, 0);
  ASSERT_EQ(Run(CollectionCommand::kPut, [&](cli::Request& r) {
              r.collection.id = std::to_string(id);
              r.position = "9";
            }),
            Exit::kDone);
  EXPECT_EQ(console.out, "Slot 9 už obsahuje totéž; nic se nezapisovalo.\n");
  EXPECT_EQ(Writes(), writes);
}

TEST_P(CollectionInStyle, AddKeepsTheSlotsMessagesWithTheirDescriptions) {
  ASSERT_EQ(Run(CollectionCommand::kAdd, [](cli::Request& r) { r.slots = "2,5,6,9"; }), Exit::kDone) << console.err;
  EXPECT_EQ(console.out, "Ze slotů 2,5,6,9 přidáno zpráv: 3, už ve sbírce: 0, bez zprávy SysEx: 1.\n");
  auto c = Open();
  const auto all = c.Find({});
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 3u);
  // Find returns the newest entry first. Slot 2 was read first of the four, so of the three stored
  // messages it is the last one here.
  const collection::Entry& kun = (*all)[2];
  // The stored name is only the first 13 characters of the slot's description; what follows them
  // is not kept.
  EXPECT_EQ(kun.name, StyledSlots()[0].image.description.substr(0, 13));
  EXPECT_EQ(kun.bytes, StyledSlots()[0].image.message);
  EXPECT_EQ(kun.origin.kind, collection::OriginKind::kDeviceSlot);
  EXPECT_EQ(kun.origin.position, 2);
  EXPECT_EQ((*all)[1].name, "048240 R:  9<48>");
  EXPECT_EQ((*all)[0].bytes, (Message{0xF0, 0xF7}));
  // Slots read again: known already.
  ASSERT_EQ(Run(CollectionCommand::kAdd, [](cli::Request& r) { r.slots = "2"; }), Exit::kDone);
  EXPECT_EQ(console.out, "Ze slotů 2 přidáno zpráv: 0, už ve sbírce: 1, bez zprávy SysEx: 0.\n");
}

TEST_P(CollectionInStyle, ASavedSetAppliedLaterPutsBackOnlyTheSlotsThatChanged) {
  ASSERT_EQ(Run(CollectionCommand::kSaveSet, [](cli::Request& r) { r.collection.name = "Koncert"; }), Exit::kDone)
      << console.err;
  EXPECT_EQ(console.out, "Sada „Koncert“ uložena do sbírky " + file + " (64 slotů).\n");
  // Taken before the memory is replaced, as the reference the applied set must restore byte for
  // byte.
  const auto saved = device->MemorySnapshot();
  device->SetMemory(sim::ExampleMemory());  // slot 2 as the set has it, 5, 6 and 9 not
  ASSERT_EQ(Run(CollectionCommand::kApplySet, [](cli::Request& r) { r.collection.name = "Koncert"; }), Exit::kDone)
      << console.err;
  // Slots 5, 6 and 9 differ from the set, so 3 are written and 64 - 3 = 61 are left alone.
  EXPECT_EQ(console.out, "Obnoveno: 64 slotů (zapsáno 3, beze změny 61).\n");
  EXPECT_EQ(device->MemorySnapshot(), saved);
  EXPECT_EQ(device->Lines().back(), "E");
}

TEST_F(CollectionCompanion, CommandsWithoutTheDeviceNeverTouchThePortAndRefusalsSayWhy) {
  ASSERT_EQ(Run(CollectionCommand::kSets), Exit::kDone);
  EXPECT_EQ(console.err, "Ve sbírce není žádná sada.\n");
  // Each row is one refusal with its exact text. The collection is empty throughout, so put with
  // id 1 would also fail on the missing message; the expected text shows that the position is
  // reported first. 64 is the first position out of range.
  const struct {
    CollectionCommand command;
    std::function<void(cli::Request&)> fill;
    Exit exit;
    std::string said;
  } cases[] = {
      {CollectionCommand::kShow, [](cli::Request& r) { r.collection.id = "12"; }, Exit::kUsage,
       "Zpráva 12 ve sbírce " + file + " není.\n"},
      {CollectionCommand::kShow, [](cli::Request& r) { r.collection.id = "-1"; }, Exit::kUsage,
       "Číslo zprávy musí být kladné desítkové číslo: -1\n"},
      {CollectionCommand::kApplySet, [](cli::Request& r) { r.collection.name = "Nic"; }, Exit::kUsage,
       "Sada „Nic“ ve sbírce " + file + " není (seznam vypíše collection sets).\n"},
      {CollectionCommand::kPut, [](cli::Request& r) { r.collection.id = "1"; r.position = "64"; }, Exit::kUsage,
       "Pozice musí být desítkové číslo od 0 do 63: 64\n"},
      {CollectionCommand::kExport, [this](cli::Request& r) { r.collection.export_file = (dir / "a.syx").string(); },
       Exit::kUsage, "Výběru neodpovídá žádná zpráva; nic se neuložilo.\n"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Run(k.command, k.fill), k.exit) << k.said;
    EXPECT_EQ(console.err, k.said);
  }
  // The device lives for the whole test, so one check at the end covers all the runs above, the
  // listing of sets included.
  EXPECT_TRUE(device->Lines().empty());
}

// The case: put and apply-set wrote stored entries the device cannot hold
// (20 bytes, no F7, a byte above 7F) and made a name over 16 characters
// blanks, all reported done. Rows such as an older version or another
// program could have left are now refused by name, and nothing is written.
TEST_F(CollectionCompanion, PutAndApplySetRefuseStoredEntriesTheDeviceCannotHold) {
  std::int64_t id = 0;
  {
    auto c = Open();
    collection::NewMessage m;
    m.bytes = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    m.name = "GM";
    id = c.Add(m)->id;
    // All 64 slots start out valid, with a blank description of 16 spaces and the shortest
    // message, F0 F7, so only the slots damaged later can be complained of.
    ASSERT_TRUE(c.SaveSet("Koncert", std::vector<SlotImage>(64, {std::string(16, ' '), {0xF0, 0xF7}})).ok());
  }
  const std::string where = "Zpráva " + std::to_string(id) + " ve sbírce " + file + " se do slotu 9 nezapíše: ";
  // The order of rows matters, because each UPDATE builds on the one before. The fourth puts valid
  // bytes back along with its bad name, and the fifth changes the name alone; with broken bytes
  // still in the row, the name would not be the only thing wrong.
  const struct {
    const char* set;  // SQL SET of the message row
    std::string said;
  } puts[] = {
      {"bytes = X'F0010203040506070809101112131415161718F7'",
       where + "zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16.\n"},
      {"bytes = X'F00102'",
       where + "zpráva F0 01 02 má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by pokračovalo do bajtů za ní, "
               "takže by ji nikdy nevrátilo, jak je.\n"},
      {"bytes = X'F09001F7'", where + "2. bajt zprávy je 90; mezi F0 a F7 smějí být jen bajty 00 až 7F.\n"},
      {"bytes = X'F07E7F0901F7', name = X'411B5B324A'", where + "popis nesmí obsahovat řídicí znaky.\n"},
      {"name = CAST('abcdefghijklmnopq' AS BLOB)", where + "popis má víc než 16 znaků.\n"},
  };
  for (const auto& c : puts) {
    SCOPED_TRACE(c.set);
    Sql(std::string("UPDATE message SET ") + c.set + " WHERE id = " + std::to_string(id));
    EXPECT_EQ(Run(CollectionCommand::kPut, [&](cli::Request& r) {
                r.collection.id = std::to_string(id);
                r.position = "9";
              }),
              Exit::kUsage);
    EXPECT_EQ(console.err, c.said);
  }
  // Three slots are broken in different ways: 20 bytes of message, a message without F7, and a
  // description of 20 bytes instead of 16. One run must report all three in slot order, not stop
  // at the first.
  Sql("UPDATE set_slot SET message = X'F0010203040506070809101112131415161718F7' WHERE position = 5");
  Sql("UPDATE set_slot SET message = X'F001' WHERE position = 6");
  Sql("UPDATE set_slot SET description = X'4142434445464748494A4B4C4D4E4F5051525354' WHERE position = 7");
  const std::string set = "Sada „Koncert“ ve sbírce " + file + ", slot ";
  EXPECT_EQ(Run(CollectionCommand::kApplySet, [](cli::Request& r) { r.collection.name = "Koncert"; }), Exit::kUsage);
  EXPECT_EQ(console.err,
            set + "5: zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16.\n" + set +
                "6: zpráva F0 01 má méně než 16 bajtů a nekončí bajtem F7; čtení slotu by pokračovalo do bajtů za ní, "
                "takže by ji nikdy nevrátilo, jak je.\n" +
                set + "7: popis v bajtech musí mít přesně 16 bajtů.\nZe sady „Koncert“ se nic nezapsalo.\n");
  EXPECT_TRUE(device->Lines().empty());
  EXPECT_EQ(device->MemorySnapshot(), sim::ExampleMemory());
}

// The case: exported to .json, a stored name over 16 characters (a row an
// older version or another program left) became a blank description. Now the
// .json is refused, naming the message, and nothing is saved; a .syx, which
// holds no names, takes it.
TEST_F(CollectionCompanion, ExportToJsonRefusesANameNoSlotHoldsAndSyxTakesIt) {
  // The first message is fit for either format and only the second gets a 20-character name, so
  // the test also shows that one bad entry refuses the whole .json.
  std::int64_t long_id = 0;
  {
    auto c = Open();
    collection::NewMessage m;
    m.bytes = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    m.name = "GM";
    ASSERT_TRUE(c.Add(m));
    m.bytes = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
    m.name = "JV1080";
    long_id = c.Add(m)->id;
  }
  Sql("UPDATE message SET name = CAST('JV1080 factory patch' AS BLOB) WHERE id = " + std::to_string(long_id));
  const auto json = dir / "out.json";
  EXPECT_EQ(Run(CollectionCommand::kExport, [&](cli::Request& r) { r.collection.export_file = json.string(); }),
            Exit::kUsage);
  EXPECT_EQ(console.err, "Zpráva " + std::to_string(long_id) + " ve sbírce " + file +
                             " se do souboru .json neuloží: popis má víc než 16 znaků.\nDo " + json.string() +
                             " se nic neuložilo; soubor .syx názvy zpráv neukládá a uloží zprávy všechny.\n");
  EXPECT_FALSE(fs::exists(json));
  const auto syx = dir / "out.syx";
  EXPECT_EQ(Run(CollectionCommand::kExport, [&](cli::Request& r) { r.collection.export_file = syx.string(); }),
            Exit::kDone)
      << console.err;
  std::ifstream in(syx, std::ios::binary);
  // The .syx is just the messages one after another in the order they were added, 6 + 6 = 12
  // bytes, with nothing between them.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string("\xF0\x7E\x7F\x09\x01\xF7\xF0\x41\x10\x42\x12\xF7", 12));
  EXPECT_TRUE(device->Lines().empty());
}

TEST_F(CollectionCompanion, ADamagedCollectionIsNamedAndLeftAsItWas) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are on file before
  // Run opens it. They lack the header an SQLite database begins with.
  std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
  EXPECT_EQ(Run(CollectionCommand::kSets), Exit::kUsage);
  EXPECT_NE(console.err.find("Soubor " + file + " není čitelná sbírka"), std::string::npos) << console.err;
  EXPECT_EQ(fs::file_size(file), 4096u);
}

// A write for each row made a long list slow: the rows go out in a few
// blocks, whole lines each, the same text as before.
TEST_F(CollectionCompanion, FindWritesThousandsOfRowsInAFewBlocksOfWholeLines) {
  {
    auto c = Open();
    ASSERT_TRUE(c.Begin().ok());
    for (int i = 0; i < 3000; ++i) {
      collection::NewMessage m;
      // Splits i into two 7-bit halves, which keeps both bytes at 7F or below and makes each
      // message different, so none counts as already known. For the last, 2999 = 23 * 128 + 55,
      // which gives 17 37, as the first row of the listing expects.
      m.bytes = {0xF0, 0x7D, static_cast<std::uint8_t>(i >> 7), static_cast<std::uint8_t>(i & 0x7F), 0xF7};
      m.name = "zvuk " + std::to_string(i);
      ASSERT_TRUE(c.Add(m).ok());
    }
    ASSERT_TRUE(c.Commit().ok());
  }
  // Counts calls and ends each with a newline, as a console does. For the total to be exactly
  // 3000, a block must separate its rows with newlines but not end in one.
  struct Blocks final : cli::Console {
    void Out(std::string_view text) override {
      ++writes;
      (out += text) += '\n';
    }
    void Err(std::string_view text) override { (err += text) += '\n'; }
    int writes = 0;
    std::string out, err;
  } blocks;
  // Built by hand because Run always passes the fixture's own console. No port is given, as find
  // does not need one.
  cli::Request r;
  r.command = cli::CommandKind::kCollection;
  r.collection.command = CollectionCommand::kFind;
  r.collection.file = file;
  ASSERT_EQ(cli::RunCollection(r, link, blocks, stop.get_token()), Exit::kDone) << blocks.err;
  EXPECT_EQ(std::count(blocks.out.begin(), blocks.out.end(), '\n'), 3000);
  EXPECT_EQ(blocks.out.substr(0, blocks.out.find('\n')), "3000\tzvuk 2999\t\tnekomerční (7D)\tF0 7D 17 37 F7");
  EXPECT_LE(blocks.writes, 5);
  EXPECT_TRUE(device->Lines().empty());
}

// A collection damaged since it was last written: every command that would
// change it refuses by name with exit 2 before it reads a file or a slot, and
// leaves its bytes as they were; a search may read what it can, and says so
// truthfully when it meets the damage.
TEST_F(CollectionCompanion, ADamagedWalCollectionIsNeverWrittenToByAnyCommand) {
  const fs::path syx = dir / "GM reset.syx";
  // A valid message to import, so a refusal can only come from the state of the collection.
  std::ofstream(syx, std::ios::binary) << std::string("\xF0\x7E\x7F\x09\x01\xF7", 6);
  const struct {
    const char* what;
    CollectionCommand command;
    std::function<void(cli::Request&)> fill;
  } commands[] = {
      {"import", CollectionCommand::kImport, [&](cli::Request& r) { r.collection.paths = {syx.string()}; }},
      {"add", CollectionCommand::kAdd, [](cli::Request& r) { r.slots = "0-3"; }},
      {"save-set", CollectionCommand::kSaveSet, [](cli::Request& r) { r.collection.name = "Koncert"; }},
  };
  const std::string refusal = "Soubor " + file + " není čitelná sbírka: je poškozený";
  for (const auto damage : test::kDamages) {
    for (const auto& k : commands) {
      SCOPED_TRACE(std::string(test::DamageName(damage)) + ", " + k.what);
      // Each command gets a newly damaged file, so no result depends on what an earlier command
      // did to it.
      fs::remove(file);
      ASSERT_TRUE(test::MakeDamagedCollection(file, damage));
      const std::string before = test::FileBytes(file);
      EXPECT_EQ(Run(k.command, k.fill), Exit::kUsage);
      EXPECT_NE(console.err.find(refusal), std::string::npos) << console.err;
      EXPECT_EQ(console.out, "");
      EXPECT_TRUE(device->Lines().empty()) << "the slots were read first";
      // Compared inside EXPECT_TRUE, not with EXPECT_EQ, so a failure does not print the binary
      // contents of both files.
      EXPECT_TRUE(test::FileBytes(file) == before) << "the damaged file was changed";
    }
    fs::remove(file);
    ASSERT_TRUE(test::MakeDamagedCollection(file, damage));
    const std::string before = test::FileBytes(file);
    const Exit found = Run(CollectionCommand::kFind);
    // Both outcomes are accepted, since the damage may lie where the search never reads. If it
    // does refuse, it must use the same wording as the writing commands, and either way the file
    // must stay as it was.
    if (found != Exit::kDone) {
      EXPECT_EQ(found, Exit::kUsage);
      EXPECT_NE(console.err.find(refusal), std::string::npos) << console.err;
    }
    EXPECT_TRUE(test::FileBytes(file) == before) << test::DamageName(damage) << ": find changed the damaged file";
  }
}

// Runs every TEST_P above once for each reply style. The TEST_F cases run once, on the plain
// fixture.
INSTANTIATE_TEST_SUITE_P(Replies, CollectionInStyle, ::testing::ValuesIn(sim::kReplyStyles), StyleName);

}  // namespace
}  // namespace pelikor::testing
