/*
 * Checks SaveBackupFile on real files: the extension chooses the encoder, and the bytes on disk
 * must equal what EncodeJson or EncodeSyx gives directly. The result names the positions written
 * and those the format had to leave out. When a save is refused, the old file must stand unchanged
 * and no new one may appear. The fixture gives each test a fresh folder and the same two slots.
 */
#include "backup/backup_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "tests/support/test_folder.h"

namespace pelikor::backup {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pelikor::testing::FreshTestFolder("pelikor-save");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  // Stays declared before entries, whose initializer copies it: members are initialized in the
  // order of declaration.
  const std::string blank = std::string(16, ' ');
  // Slot 4 holds a whole message, F0 to F7; slot 5 has 16 bytes and no F7. JSON can hold both,
  // .syx just the first.
  const std::vector<BackupEntry> entries{{4, {blank, {0xF0, 0x7E, 0xF7}}}, {5, {blank, {0xF0, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E}}}};
};

TEST_F(SaveBackup, TheNameChoosesTheFormat) {
  const auto json = SaveBackupFile(dir / "a.json", entries, "Pelikor");
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(Slurp(dir / "a.json"), EncodeJson(entries, "Pelikor").value());
  EXPECT_EQ(json->written, (std::vector<int>{4, 5}));
  EXPECT_TRUE(json->skipped.empty());

  // The extension counts in capitals too. Slot 5 is left out, yet the save succeeds and reports it
  // as skipped.
  const auto syx = SaveBackupFile(dir / "a.SYX", entries, "Pelikor");
  ASSERT_TRUE(syx.ok());
  EXPECT_EQ(Slurp(dir / "a.SYX"), EncodeSyx(entries).bytes);
  EXPECT_EQ(syx->written, std::vector<int>{4});
  EXPECT_EQ(syx->skipped, std::vector<int>{5});
}

TEST_F(SaveBackup, WhatCannotBeEncodedOrNamedWritesNothing) {
  std::ofstream(dir / "old.json") << "old";
  // One character over the 16 of a description cell.
  const std::vector<BackupEntry> too_long{{1, {std::string(17, 'x'), {}}}};
  const auto refused = SaveBackupFile(dir / "old.json", too_long, "");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, BackupErrc::kDescriptionTooLong);
  EXPECT_EQ(Slurp(dir / "old.json"), "old");

  // No whole message: an empty .syx would be no backup, and the old one stays.
  std::ofstream(dir / "old.syx") << "old";
  // A slot of FF or 00 bytes has no F0 to start a message, so both are skipped and nothing is left
  // to write.
  const std::vector<BackupEntry> blank_memory{{0, {blank, std::vector<std::uint8_t>(16, 0xFF)}},
                                              {1, {blank, std::vector<std::uint8_t>(16, 0x00)}}};
  const auto empty = SaveBackupFile(dir / "old.syx", blank_memory, "");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().code, BackupErrc::kSyxNothingToWrite);
  EXPECT_EQ(Slurp(dir / "old.syx"), "old");
  EXPECT_FALSE(SaveBackupFile(dir / "new.syx", blank_memory, "").ok());
  EXPECT_FALSE(fs::exists(dir / "new.syx"));

  const auto unnamed = SaveBackupFile(dir / "a.txt", entries, "");
  ASSERT_FALSE(unnamed.ok());
  EXPECT_EQ(unnamed.error().code, BackupErrc::kCannotWrite);
  EXPECT_FALSE(fs::exists(dir / "a.txt"));

  const auto nowhere = SaveBackupFile(dir / "missing" / "a.json", entries, "");
  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error().code, BackupErrc::kCannotWrite);
}

// Root replacing a user's backup (sudo pelikor-cli backup own.json) leaves it theirs.
TEST_F(SaveBackup, AReplacedBackupKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (const char* name : {"own.json", "own.syx"}) {
    const auto file = dir / name;
    std::ofstream(file) << "the user's";
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    ASSERT_TRUE(SaveBackupFile(file, entries, "Pelikor").ok()) << name;
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid) << name;
    EXPECT_EQ(st.st_gid, nobody->pw_gid) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    // Unchanged owner and mode would also follow if nothing had been written; this shows that the
    // file was replaced.
    EXPECT_NE(Slurp(file), "the user's") << name;
  }
  // A new one is the writer's.
  ASSERT_TRUE(SaveBackupFile(dir / "new.json", entries, "Pelikor").ok());
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "new.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // own.json, own.syx and new.json: a temporary file left behind would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace pelikor::backup
