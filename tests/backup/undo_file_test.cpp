// Undo file names and how many stay.

#include "backup/undo_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pelikor::backup {
namespace {

namespace fs = std::filesystem;

TEST(UndoFile, NamesAreSafeAndSortByTime) {
  const auto t = std::chrono::system_clock::now();
  // The part is what follows the last slash or backslash, with unsuitable bytes turned into
  // underscores. In the by-id case the space gives one, and the colon and the two UTF-8 bytes of
  // the last letter give three. A port with nothing usable left becomes "port".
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
  // The third argument separates names made within one second: it must sort after the plain name
  // and still before the next second's.
  EXPECT_LT(UndoFileName(t, "x"), UndoFileName(t, "x", 1));
  EXPECT_LT(UndoFileName(t, "x", 1), UndoFileName(t + std::chrono::seconds(1), "x"));
  // In turn: no time, another extension, another prefix, and a date without a time of day.
  for (const char* other : {"zpet-.json", "zpet-2026-12-21T18-40-05-a.syx", "obnova.json", "zpet-2026-12-21-a.json"})
    EXPECT_FALSE(IsUndoFileName(other)) << other;
}

TEST(UndoFile, TheNewestFiftyAreKeptAndNothingElseIsTouched) {
  const fs::path folder = fs::temp_directory_path() / ("pelikor-undo-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int i = 0; i < 60; ++i) {
    char name[64];
    // Two digits for the minute keep the order by name the same as the order by time.
    std::snprintf(name, sizeof name, "zpet-2020-01-01T00-%02d-00-ttyUSB0.json", i);
    std::ofstream(folder / name) << "{}";
  }
  // The second name shares the prefix of undo files but not their form, so pruning must leave it
  // alone.
  for (const char* other : {"obnova.json", "zpet-poznamky.txt"}) std::ofstream(folder / other) << "x";
  UndoRecorder recorder(folder.string(), "/dev/ttyUSB0", "Pelikor");
  // Record returns something that is true on failure, hence ASSERT_FALSE. Both records go into one
  // file, so the folder holds 61 undo files before pruning, not 62.
  ASSERT_FALSE(recorder.Record(3, {"abc             ", {0xF0, 0xF7}}));
  ASSERT_FALSE(recorder.Record(4, {"def             ", {0xF0, 0xF7}}));
  int undo = 0;
  for (const auto& e : fs::directory_iterator(folder)) undo += IsUndoFileName(e.path().filename().string());
  EXPECT_EQ(undo, kUndoFilesKept);
  EXPECT_EQ(NewestUndoFile(folder.string()), recorder.path());
  // Of 61 files the oldest 11 go, minutes 00 to 10, which makes minute 11 the first to stay. A
  // second file from the recorder would have pushed that one out too.
  EXPECT_FALSE(fs::exists(folder / "zpet-2020-01-01T00-10-00-ttyUSB0.json"));
  EXPECT_TRUE(fs::exists(folder / "zpet-2020-01-01T00-11-00-ttyUSB0.json"));
  EXPECT_TRUE(fs::exists(folder / "obnova.json"));
  EXPECT_TRUE(fs::exists(folder / "zpet-poznamky.txt"));
  EXPECT_EQ(recorder.entries().size(), 2u);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelikor::backup
