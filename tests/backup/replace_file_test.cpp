/*
 * Runs the file helpers against real files in a folder of the test's own. The fixture makes the
 * folder fresh before a test and removes it after, so no test sees another's files. A test puts
 * files there, calls ReplaceFile, ReadWholeFile or PruneFiles, then reads back contents and mode
 * bits. ExpectOnly compares the folder's whole list of names, which is how a leftover temporary
 * file shows.
 */
#include "core/files.h"
#include "tests/support/test_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pelikor {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat reports a link itself, not its target. The mask drops the file type and keeps the
// permission, setuid, setgid and sticky bits.
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pelikor::testing::FreshTestFolder("pelikor-files");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Nothing but these names in the folder: no temporary file left behind.
  void ExpectOnly(std::set<std::string> names) {
    // A set, because directory_iterator gives no fixed order; it does not descend, so a subfolder
    // counts by its name alone.
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename());
    EXPECT_EQ(found, names);
  }
  fs::path dir;
};

TEST_F(Files, NewFileGetsTheUsualPermissions) {
  // With umask 027 the usual 0666 comes out as 0666 & ~027 = 0640. The umask belongs to the whole
  // process, so it is put back before an ASSERT can leave the test.
  const mode_t old = ::umask(027);
  const FileError e = ReplaceFile(dir / "new.json", "abc");
  ::umask(old);
  ASSERT_TRUE(e.ok()) << e.sys_errno;
  EXPECT_EQ(Slurp(dir / "new.json"), "abc");
  EXPECT_EQ(ModeOf(dir / "new.json"), 0640u);
  ExpectOnly({"new.json"});
}

TEST_F(Files, ReplacedFileKeepsItsPermissions) {
  for (const mode_t mode : {0600u, 0640u, 0604u, 0755u}) {
    const auto file = dir / "keep.json";
    std::ofstream(file) << "old contents, longer than the new";
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(ReplaceFile(file, "new").ok());
    EXPECT_EQ(Slurp(file), "new");
    EXPECT_EQ(ModeOf(file), mode);
    ExpectOnly({"keep.json"});
  }
}

TEST_F(Files, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  fs::create_directories(dir / "elsewhere");
  const auto victim = dir / "elsewhere" / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir / "b.json");
  // A write through this link would create its missing target, which the exists check below would
  // find.
  fs::create_symlink(dir / "elsewhere" / "created", dir / "dangling.json");

  ASSERT_TRUE(ReplaceFile(dir / "b.json", "backup").ok());
  ASSERT_TRUE(ReplaceFile(dir / "dangling.json", "backup").ok());

  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "created"));
  for (const char* name : {"b.json", "dangling.json"}) {
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(Slurp(dir / name), "backup") << name;
  }
  ExpectOnly({"b.json", "dangling.json", "elsewhere"});
}

TEST_F(Files, FailuresSayWhyAndLeaveNothingBehind) {
  const struct {
    fs::path path;
    FileErrc code;
    int sys_errno;
  } cases[] = {
      {dir / "missing" / "b.json", FileErrc::kCannotOpen, ENOENT},
      {dir / "file" / "b.json", FileErrc::kCannotOpen, ENOTDIR},
      {dir / "folder", FileErrc::kIsADirectory, EISDIR},
      {dir / "folder/", FileErrc::kIsADirectory, EISDIR},
  };
  std::ofstream(dir / "file") << "x";
  fs::create_directories(dir / "folder");
  for (const auto& c : cases) {
    // The check must answer as the replacement does, with the same code and errno.
    for (const FileError e : {ReplaceFile(c.path, "x"), CheckReplaceable(c.path)}) {
      EXPECT_EQ(e.code, c.code) << c.path;
      EXPECT_EQ(e.sys_errno, c.sys_errno) << c.path;
    }
  }
  // A target that does not exist yet is fine as long as its folder does; the check leaves no file,
  // as ExpectOnly shows.
  EXPECT_TRUE(CheckReplaceable(dir / "b.json").ok());
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  ExpectOnly({"file", "folder"});
}

TEST_F(Files, ReadingStopsAtTheLimit) {
  const auto file = dir / "f";
  std::ofstream(file) << std::string(100, 'x');
  // The limit is inclusive: 100 bytes pass under 100 and fail under 99.
  EXPECT_EQ(ReadWholeFile(file, 100)->size(), 100u);
  EXPECT_EQ(ReadWholeFile(file, 99).error().code, FileErrc::kTooLarge);
  // What is not a regular file is not read at all (a FIFO: tests/integration/cli_test.cpp).
  EXPECT_EQ(ReadWholeFile("/dev/zero", 1000).error().code, FileErrc::kNotRegular);
  // Reading it would give no bytes at all, so it is refused by its kind, not its size.
  EXPECT_EQ(ReadWholeFile("/dev/null", 1000).error().code, FileErrc::kNotRegular);
  EXPECT_EQ(ReadWholeFile(dir / "none", 100).error().sys_errno, ENOENT);
  EXPECT_EQ(ReadWholeFile(dir, 100).error().code, FileErrc::kIsADirectory);
}

// A replacement killed before its rename leaves its temporary file; the next
// replacement of the same target removes it, and nothing that only looks like one.
TEST_F(Files, TheNextReplacementRemovesAKilledOnesTemporaryFile) {
  const auto plant = [&](const std::string& name) {
    std::ofstream(dir / name) << "half a backup";
    // From before this process started, as a killed writer's would be.
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  // The pattern is a dot, the target's name, a dot, 12 letters or digits, and .tmp. This one fits
  // and is old enough, so it alone must go.
  const std::string stale = ".b.json.Ab3dEf6hIj9K.tmp";
  plant(stale);
  const std::string kept[] = {
      ".b.json.Ab3dEf6hIj9.tmp",     // a character short
      ".b.json.Ab3dEf6hIj9KL.tmp",   // one too many
      ".b.json.Ab3dEf6h-j9K.tmp",    // not a character the names use
      ".b.json.Ab3dEf6hIj9K.tmp~",   // something else's copy
      "b.json.Ab3dEf6hIj9K.tmp",     // not hidden
      ".c.json.Ab3dEf6hIj9K.tmp",    // another target's
      ".b.json.Ab3dEf6hIj9K.TMP",
  };
  for (const auto& name : kept) plant(name);
  // Of the pattern, but new, a folder, a link, or still held by its writer.
  std::ofstream(dir / ".b.json.NewNewNewNew.tmp") << "being written";
  fs::create_directory(dir / ".b.json.FolderFolder.tmp");
  fs::create_symlink(dir / "target-of-link", dir / ".b.json.LinkLinkLink.tmp");
  // An hour old and regular, so a cleanup that judged the link by its target would take the link
  // for stale.
  plant("target-of-link");
  plant(".b.json.HeldHeldHeld.tmp");
  // flock belongs to the open file description, so this lock also holds against another open of
  // the file in this same process.
  const int held = ::open((dir / ".b.json.HeldHeldHeld.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::set<std::string> others(std::begin(kept), std::end(kept));
  others.insert({".b.json.NewNewNewNew.tmp", ".b.json.FolderFolder.tmp", ".b.json.LinkLinkLink.tmp",
                 "target-of-link", ".b.json.HeldHeldHeld.tmp"});

  ASSERT_TRUE(ReplaceFile(dir / "b.json", "whole").ok());
  ::close(held);
  EXPECT_EQ(Slurp(dir / "b.json"), "whole");
  others.insert("b.json");
  ExpectOnly(others);
}

TEST_F(Files, PruningKeepsTheLastMatchingFilesAndTouchesNoFolderOrLinkTarget) {
  const auto match = [](std::string_view n) { return n.substr(0, 2) == "z-"; };
  for (const char* name : {"z-3", "z-1", "z-2", "other"}) std::ofstream(dir / name) << "x";
  fs::create_directory(dir / "z-9");  // sorts last, but is a folder
  std::ofstream(dir / "target") << "kept";
  fs::create_symlink(dir / "target", dir / "z-0");
  EXPECT_EQ(ListFiles(dir.string(), match), (std::vector<std::string>{"z-0", "z-1", "z-2", "z-3"}));
  EXPECT_TRUE(ListFiles((dir / "missing").string(), match).empty());

  // Of z-0 to z-3 the last two stay. The link z-0 goes, its target does not; were the folder z-9
  // counted, z-2 would be lost too.
  PruneFiles(dir.string(), match, 2);
  EXPECT_EQ(ListFiles(dir.string(), match), (std::vector<std::string>{"z-2", "z-3"}));
  EXPECT_EQ(Slurp(dir / "target"), "kept");
  EXPECT_TRUE(fs::is_directory(dir / "z-9"));
  EXPECT_TRUE(fs::exists(dir / "other"));
}

}  // namespace
}  // namespace pelikor
