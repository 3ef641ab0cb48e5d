// Undo file names and how many stay.

#include "backup/undo_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backup/json_backup.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_folder.h"

namespace pelikor::backup {
namespace {

namespace fs = std::filesystem;

TEST(UndoFile, NamesAreSafeAndSortByTime) {
  const auto t = std::chrono::system_clock::now();
  const struct {
    const char* port;
    const char* part;
  } cases[] = {{"/dev/ttyUSB0", "-ttyUSB0.json"},
               {"COM3", "-COM3.json"},
               {R"(\\.\COM12)", "-COM12.json"},
               {"/dev/serial/by-id/usb-FTDI x:ř", "-usb-FTDI_x___.json"},
               {"..", "-port.json"},
               {"", "-port.json"}};
  for (const auto& c : cases) {
    const std::string name = UndoFileName(t, c.port);
    EXPECT_TRUE(name.starts_with("zpet-")) << name;
    EXPECT_TRUE(name.ends_with(c.part)) << name;
    EXPECT_TRUE(IsUndoFileName(name)) << name;
  }
  // The number for a second file within the same second must sort after the bare name, and the
  // next second after the numbered one.
  EXPECT_LT(UndoFileName(t, "x"), UndoFileName(t, "x", 1));
  EXPECT_LT(UndoFileName(t, "x", 1), UndoFileName(t + std::chrono::seconds(1), "x"));
  // Prefix, date with time, port and .json must all be there; each of these lacks one of them or
  // has another in its place.
  for (const char* other : {"zpet-.json", "zpet-2026-12-21T18-40-05-a.syx", "obnova.json", "zpet-2026-12-21-a.json"})
    EXPECT_FALSE(IsUndoFileName(other)) << other;
}

TEST(UndoFile, TheNewestFiftyAreKeptAndNothingElseIsTouched) {
  const fs::path folder = fs::temp_directory_path() / ("pelikor-undo-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Sixty files, one per minute of the hour, holding no time of their own, so the time in the name
  // decides their age.
  for (int i = 0; i < 60; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "zpet-2020-01-01T00-%02d-00-ttyUSB0.json", i);
    std::ofstream(folder / name) << "{}";
  }
  // The second name shares the prefix but is no undo file, so a cleanup by prefix alone would be
  // caught.
  for (const char* other : {"obnova.json", "zpet-poznamky.txt"}) std::ofstream(folder / other) << "x";
  UndoRecorder recorder(folder.string(), "/dev/ttyUSB0", "Pelikor");
  ASSERT_TRUE(recorder.Record(3, {"abc             ", {0xF0, 0xF7}}).ok());
  // Both records go to one file, so 61 undo files exist and 11 must go: minutes 00 to 10. That
  // puts the border between the two checks below, 10 gone and 11 kept.
  ASSERT_TRUE(recorder.Record(4, {"def             ", {0xF0, 0xF7}}).ok());
  int undo = 0;
  for (const auto& e : fs::directory_iterator(folder)) undo += IsUndoFileName(e.path().filename().string());
  EXPECT_EQ(undo, kUndoFilesKept);
  EXPECT_EQ(NewestUndoFile(folder.string()), recorder.path());
  EXPECT_FALSE(fs::exists(folder / "zpet-2020-01-01T00-10-00-ttyUSB0.json"));
  EXPECT_TRUE(fs::exists(folder / "zpet-2020-01-01T00-11-00-ttyUSB0.json"));
  EXPECT_TRUE(fs::exists(folder / "obnova.json"));
  EXPECT_TRUE(fs::exists(folder / "zpet-poznamky.txt"));
  EXPECT_EQ(recorder.entries().size(), 2u);
  fs::remove_all(folder);
}

// A folder of the test's own, holding undo files planted as a run of some
// version would have left them.
class UndoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = pelikor::testing::FreshTestFolder("pelikor-undo");
  }
  void TearDown() override { fs::remove_all(folder); }
  // written empty: a file of an earlier version, with neither port nor time.
  void Plant(const std::string& name, const std::string& port, const std::string& written,
             const std::string& device = "Pelikor") const {
    const WriteStamp stamp{port, written};
    const std::vector<BackupEntry> slot{{1, {"abc             ", {0xF0, 0xF7}}}};
    std::ofstream(folder / name) << EncodeJson(slot, device, written.empty() ? nullptr : &stamp).value();
  }
  // Turns the outcome into one string, so that a case can state the file, that it was found by its
  // name, or how many files of other ports there are.
  [[nodiscard]] std::string Chosen(const std::string& port) const {
    const auto c = NewestUndoFileFor(folder.string(), port);
    return c ? fs::path(c->path).filename().string() + (c->by_name ? " (by name)" : "")
             : "none, other ports: " + std::to_string(c.error().other_ports);
  }
  fs::path folder;
};

// XDG_STATE_HOME counts only as an absolute path (a relative one is ignored,
// as the base directory rules say, not taken from wherever the program was
// started); else the folder is under HOME, and without either there is none.
TEST(UndoFile, TheFolderIsUnderAnAbsoluteStateHomeElseUnderHome) {
  using Value = pelikor::testing::ScopedEnv::Value;
  // nullopt means the variable is unset, and an empty string that it is set to nothing; both count
  // as no value.
  struct Case {
    Value state, home;
    std::string folder;
  };
  const Case cases[] = {
      {"/s", "/h", "/s/pelikor"},
      {"s", "/h", "/h/.local/state/pelikor"},
      {"./s", "/h", "/h/.local/state/pelikor"},
      {"", "/h", "/h/.local/state/pelikor"},
      {std::nullopt, "/h", "/h/.local/state/pelikor"},
      {"/s", std::nullopt, "/s/pelikor"},
      {"s", std::nullopt, ""},
      {"s", "", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const pelikor::testing::ScopedEnv env{{"XDG_STATE_HOME", c.state}, {"HOME", c.home}};
    EXPECT_EQ(UndoFolder(), c.folder) << "XDG_STATE_HOME " << c.state.value_or("(unset)") << ", HOME "
                                      << c.home.value_or("(unset)");
  }
}

TEST(UndoFile, UtcTimesReadBackAndNothingElseIsOne) {
  // Clocks in the European Union go forward at 01:00 UTC on this day, so an hour taken from local
  // time could show here as a wrong one.
  const auto t = std::chrono::sys_days(std::chrono::year(2026) / 3 / 29) + std::chrono::hours(1) +
                 std::chrono::minutes(2) + std::chrono::seconds(3) + std::chrono::milliseconds(45);
  // The 45 milliseconds keep their leading zero: .45 would mean 450.
  EXPECT_EQ(FormatUtc(t), "2026-03-29T01:02:03.045Z");
  EXPECT_EQ(ParseUtc("2026-03-29T01:02:03.045Z"), t);
  // In turn: nothing, no milliseconds, a day February lacks, hour 24, a space for the T, and an
  // offset in place of Z.
  for (const char* bad : {"", "2026-03-29T01:02:03Z", "2026-02-30T01:02:03.045Z", "2026-03-29T24:00:00.000Z",
                          "2026-03-29 01:02:03.045Z", "2026-03-29T01:02:03.045+01:00"})
    EXPECT_FALSE(ParseUtc(bad)) << bad;
}

// Which file undo takes for a port: that port's newest by the UTC time the
// file records, whatever the local time in the names says (a time-zone
// change, the hour a clock goes back); a file of an earlier version by its
// name, and that is said.
TEST_F(UndoFolderTest, UndoTakesThePortsNewestByTheTimeInsideTheFile) {
  // Three texts for a file to plant, the port asked for and the answer as Chosen writes it. In the
  // repeated hour, 02:30 local time comes first at 00:30 UTC and again at 01:30 UTC; the later
  // file has the name that sorts first, so the time inside must decide. In the mixed case a name
  // of 2019 beats one of 2020, because it is the one with a time inside.
  const struct {
    const char* what;
    std::vector<std::array<const char*, 3>> files;  // name, port, written (UTC)
    const char* port;
    std::string chosen;
  } cases[] = {
      {"another port's newer file is not this port's",
       {{"zpet-2026-06-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-06-01T08:00:00.000Z"},
        {"zpet-2026-06-01T11-00-00-ttyUSB1.json", "/dev/ttyUSB1", "2026-06-01T09:00:00.000Z"}},
       "/dev/ttyUSB0",
       "zpet-2026-06-01T10-00-00-ttyUSB0.json"},
      {"the name's local time went back (a time-zone change west)",
       {{"zpet-2026-06-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-06-01T08:00:00.000Z"},
        {"zpet-2026-06-01T04-30-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-06-01T09:30:00.000Z"}},
       "/dev/ttyUSB0",
       "zpet-2026-06-01T04-30-00-ttyUSB0.json"},
      {"the repeated hour: the same name time, the second write later",
       {{"zpet-2026-10-25T02-30-00.01-ttyUSB0.json", "/dev/ttyUSB0", "2026-10-25T00:30:00.000Z"},
        {"zpet-2026-10-25T02-30-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-10-25T01:30:00.000Z"}},
       "/dev/ttyUSB0",
       "zpet-2026-10-25T02-30-00-ttyUSB0.json"},
      {"the same port under another name",
       {{"zpet-2026-06-01T10-00-00-COM1.json", "COM1", "2026-06-01T08:00:00.000Z"},
        {"zpet-2026-06-01T09-00-00-ttyS0.json", "/dev/ttyS0", "2026-06-01T07:00:00.000Z"}},
       "/dev/ttyS0",
       "zpet-2026-06-01T10-00-00-COM1.json"},
      {"the same last name part of another port",
       {{"zpet-2026-06-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-06-01T08:00:00.000Z"},
        {"zpet-2026-06-01T11-00-00-ttyUSB0.json", "/tmp/ttyUSB0", "2026-06-01T09:00:00.000Z"}},
       "/dev/ttyUSB0",
       "zpet-2026-06-01T10-00-00-ttyUSB0.json"},
      {"an earlier version's file, by its name",
       {{"zpet-2020-01-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", ""},
        {"zpet-2020-01-01T11-00-00-ttyUSB1.json", "/dev/ttyUSB1", ""}},
       "/dev/ttyUSB0",
       "zpet-2020-01-01T10-00-00-ttyUSB0.json (by name)"},
      {"an earlier version's file before a stamped one",
       {{"zpet-2020-01-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", ""},
        {"zpet-2019-01-01T10-00-00-ttyUSB0.json", "/dev/ttyUSB0", "2026-06-01T08:00:00.000Z"}},
       "/dev/ttyUSB0",
       "zpet-2019-01-01T10-00-00-ttyUSB0.json"},
      {"none of this port",
       {{"zpet-2026-06-01T10-00-00-ttyUSB1.json", "/dev/ttyUSB1", "2026-06-01T08:00:00.000Z"},
        {"zpet-2020-01-01T10-00-00-COM7.json", "COM7", ""}},
       "/dev/ttyUSB0",
       "none, other ports: 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the case before must not take part in the next choice, so the folder starts empty
    // each time.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, port, written] : c.files) Plant(name, port, written);
    EXPECT_EQ(Chosen(c.port), c.chosen);
  }
}

TEST_F(UndoFolderTest, AFileRecordsThePortTheDeviceAndTheTimeOfItsRun) {
  // Taken before the recorder exists, so that the file's time is bracketed whether it is set there
  // or in Record.
  const auto before = std::chrono::system_clock::now();
  UndoRecorder recorder(folder.string(), "/dev/ttyUSB0", "Pelikor v2");
  ASSERT_TRUE(recorder.Record(3, {"abc             ", {0xF0, 0xF7}}).ok());
  const auto files = ListUndoFiles(folder.string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].port, "/dev/ttyUSB0");
  EXPECT_EQ(files[0].device, "Pelikor v2");
  EXPECT_TRUE(files[0].when_recorded);
  // The file keeps whole milliseconds: a start at 45.7 ms is recorded as 45, which would seem
  // earlier if before were not rounded down too.
  EXPECT_LE(std::chrono::floor<std::chrono::milliseconds>(before), files[0].when);
  EXPECT_LE(files[0].when, std::chrono::system_clock::now());
}

TEST_F(UndoFolderTest, PruningDropsTheOldestByTheTimeInsideNotByName) {
  // Names whose local times run backwards: the last by name is the oldest.
  for (int i = 0; i < kUndoFilesKept; ++i) {
    // The first round gives the name 10-59 and the time 08:00, the last, with 50 files, 10-10 and
    // 08:49: the names fall while the times rise.
    char name[64], written[32];
    std::snprintf(name, sizeof name, "zpet-2026-06-01T10-%02d-00-ttyUSB0.json", 59 - i);
    std::snprintf(written, sizeof written, "2026-06-01T08:%02d:00.000Z", i);
    Plant(name, "/dev/ttyUSB0", written);
  }
  UndoRecorder recorder(folder.string(), "/dev/ttyUSB0", "Pelikor");
  // One file more makes 51, one over the limit, so just the oldest goes. By name that would be
  // 10-10; by the time inside it is 10-59.
  ASSERT_TRUE(recorder.Record(3, {"abc             ", {0xF0, 0xF7}}).ok());
  EXPECT_FALSE(fs::exists(folder / "zpet-2026-06-01T10-59-00-ttyUSB0.json"));  // written at 08:00
  EXPECT_TRUE(fs::exists(folder / "zpet-2026-06-01T10-58-00-ttyUSB0.json"));
  EXPECT_TRUE(fs::exists(folder / "zpet-2026-06-01T10-10-00-ttyUSB0.json"));  // the newest planted
  EXPECT_EQ(ListUndoFiles(folder.string()).size(), static_cast<std::size_t>(kUndoFilesKept));
  EXPECT_EQ(NewestUndoFile(folder.string()), recorder.path());
}

}  // namespace
}  // namespace pelikor::backup
