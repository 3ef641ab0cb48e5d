// Importing files and folders into a real collection file, and the faults an
// import meets: a broken file, a stop, a kill, a full disk.

#include "collection/import.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "backup/json_backup.h"
#include "tests/collection/temp_folder.h"
#include "tests/midi/smf_builder.h"

namespace pelikor::collection {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Makes the parent folders first, since an ofstream does not create them. Callers can therefore
// name a file several folders deep in one step.
void Write(const fs::path& path, const Message& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Callers give just the inner bytes and the frame is put round them: Sx({0x41, 0x01}) is F0 41 01
// F7.
Message Sx(std::initializer_list<std::uint8_t> data) {
  Message m{0xF0};
  m.insert(m.end(), data.begin(), data.end());
  m.push_back(0xF7);
  return m;
}

// Joins the parts with nothing between them, which makes a file of several messages. A part need
// not be a whole message: a lone 0A or a cut F0 43 puts stray or broken bytes at a chosen place.
Message Cat(std::initializer_list<Message> parts) {
  Message out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns void.
// Called as a bare statement, it makes the collection file and closes it again at once.
Collection OpenOk(const std::string& path, OpenOptions options = {}) {
  auto c = Collection::Open(path, options);
  EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().detail);
  return std::move(c).value();
}

// Keyed by name, so of two entries with the same name the later replaces the earlier. Tests
// compare the size of the map as well, which would then come out too small.
std::map<std::string, Entry> ByName(Collection& c) {
  std::map<std::string, Entry> out;
  const auto all = c.Find({});
  EXPECT_TRUE(all.ok());
  if (all) {
    for (const auto& e : *all) out[e.name] = e;
  }
  return out;
}

// A small library: two folders deep, every kind of file, one of each fault.
class ImportTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tmp.path() / "Syntezátory";
    // F0, eighteen data bytes and F7: well formed, but over the length the import keeps. It stands
    // between two short messages, so the places of the kept ones in the file are 0 and 2, not 0
    // and 1.
    Message long_one(20, 0x10);
    long_one.front() = 0xF0;
    long_one.back() = 0xF7;
    Write(root / "Roland" / "JV" / "pady.syx", Cat({Sx({0x41, 0x01}), long_one, Sx({0x41, 0x02})}));
    Write(root / "Roland" / "reset.syx", Sx({0x7E, 0x7F, 0x09, 0x01}));
    // The extension is in capitals too, so this file is taken only if the kind of a file is told
    // without regard to case.
    Write(root / "Yamaha" / "XG.SYX", Sx({0x7E, 0x7F, 0x09, 0x01}));  // the same bytes again
    // No F7 at the end, so the message is unterminated and the file counts as broken.
    Write(root / "Yamaha" / "broken.syx", {0xF0, 0x43, 0x10});
    Write(root / "Yamaha" / "notes.txt", {'a', 'b'});
    using namespace test;
    // The event's data ends in F7 but holds no F0; the reader puts that in front, giving F0 43 10
    // 4C F7. The note event beside it must leave no trace in the collection.
    Write(root / "song.mid",
          Smf({Track({LengthEvent(0xF0, {0x43, 0x10, 0x4C, 0xF7}), Event({0x90, 0x3C, 0x64}), EndOfTrack()})}));
    backup::BackupEntry slot;
    slot.position = 5;
    // Thirteen Windows-1250 characters and three spaces fill the sixteen of a description. The
    // spaces must be gone from the name under which the message is kept.
    slot.image.description = "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2   ";
    slot.image.message = Sx({0x41, 0x10, 0x42});
    // A slot of blanks and zeros holds no message. It must be left out without being counted as
    // added, too long or broken.
    backup::BackupEntry empty;
    empty.position = 6;
    empty.image.description = std::string(16, ' ');
    empty.image.message = Message(16, 0x00);
    const auto json = backup::EncodeJson({slot, empty}, "PELIKOR");
    ASSERT_TRUE(json.ok());
    Write(root / "záloha.json", Message(json->begin(), json->end()));
  }
  // The order of these members matters: the collection's initializer takes its path from tmp, and
  // members are destroyed in reverse, so the collection is closed before tmp goes.
  TempFolder tmp;
  fs::path root;
  Collection c = OpenOk(tmp.File("s.sqlite"));
};

TEST_F(ImportTree, KeepsTheShortMessagesWithTheirFoldersAsTagsAndCountsTheRest) {
  // The six files are pady, reset, XG, broken, song and the backup: a broken file counts as done.
  // The five added are two from pady and one each from reset, song and the backup.
  const ImportReport r = Import(c, {root.string()});
  EXPECT_EQ(r.counts.files_done, 6);  // notes.txt is passed over
  EXPECT_EQ(r.counts.added, 5);
  EXPECT_EQ(r.counts.duplicates, 1);
  EXPECT_EQ(r.counts.too_long, 1);
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(r.failed);
  ASSERT_EQ(r.broken.size(), 1u);
  EXPECT_EQ(r.broken[0].path, (root / "Yamaha" / "broken.syx").string());
  EXPECT_EQ(r.broken[0].code, BrokenErrc::kSyx);
  EXPECT_EQ(r.broken[0].syx.code, midi::SyxStreamErrc::kUnterminated);

  auto all = ByName(c);
  ASSERT_EQ(all.size(), 5u);
  const Entry& pad = all.at("pady");
  EXPECT_EQ(pad.bytes, Sx({0x41, 0x01}));
  // One tag for each folder from the one given to Import down to the file's own, each written as
  // the path from that first folder.
  EXPECT_EQ(pad.tags, (std::vector<std::string>{"Syntezátory", "Syntezátory/Roland", "Syntezátory/Roland/JV"}));
  EXPECT_EQ(pad.origin, (Origin{OriginKind::kFile, (root / "Roland" / "JV" / "pady.syx").string(), 0, "", -1, ""}));
  // The third message of the file, the second kept: its index is its place in the file.
  EXPECT_EQ(all.at("pady 2").origin.index, 2);
  // Found again as Yamaha/XG.SYX: that folder's tags, and the name, come with it.
  EXPECT_EQ(all.at("reset").tags,
            (std::vector<std::string>{"Syntezátory", "Syntezátory/Roland", "Syntezátory/Yamaha"}));
  const auto reset = c.Get(all.at("reset").id);
  ASSERT_TRUE(reset.ok());
  ASSERT_EQ(reset->origins.size(), 2u);
  // The first origin is the one the entry itself shows. A duplicate appends its own behind it,
  // with the name it would have had, and leaves the entry's name as it was.
  EXPECT_EQ(reset->origins[0].origin, reset->origin);
  EXPECT_EQ(reset->origins[1].origin.file, (root / "Yamaha" / "XG.SYX").string());
  EXPECT_EQ(reset->origins[1].name, "XG");
  EXPECT_EQ(all.at("song").bytes, Sx({0x43, 0x10, 0x4C}));
  const Entry& kun = all.at("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");  // the slot's description
  EXPECT_EQ(kun.bytes, Sx({0x41, 0x10, 0x42}));
  EXPECT_EQ(kun.tags, (std::vector<std::string>{"Syntezátory"}));

  // Again: everything is there already.
  const ImportReport again = Import(c, {root.string() + "/"});
  // The slash at the end of the path must change neither tags nor origins, or the files would look
  // new.
  EXPECT_EQ(again.counts.added, 0);
  // The five messages kept and the repeat in XG.SYX: 5 + 1 = 6.
  EXPECT_EQ(again.counts.duplicates, 6);
  EXPECT_EQ(*c.Count(), 5);
  // The same file met a second time adds no further origin.
  EXPECT_EQ(c.Get(all.at("reset").id)->origins.size(), 2u);
}

TEST_F(ImportTree, AFileNamedOnItsOwnHasNoTagsAndOddNamesAreReported) {
  const ImportReport r = Import(c, {(root / "Roland" / "reset.syx").string(), (root / "Yamaha" / "notes.txt").string(),
                                    tmp.File("nothing-here.syx"), (root / "Yamaha" / "broken.syx").string()});
  EXPECT_EQ(r.counts.added, 1);
  // Reports follow the order of the paths given. A text file met inside a folder is passed over in
  // silence, but one named by the user is reported.
  ASSERT_EQ(r.broken.size(), 3u);
  EXPECT_EQ(r.broken[0].code, BrokenErrc::kUnknownKind);
  EXPECT_EQ(r.broken[1].code, BrokenErrc::kNotFound);
  EXPECT_EQ(r.broken[2].code, BrokenErrc::kSyx);
  // Tags come from the folder handed to Import and those below it; here no folder was handed over,
  // so Roland is not a tag.
  EXPECT_TRUE(ByName(c).at("reset").tags.empty());
}

// File shapes met in real libraries, each imported alone into a fresh
// collection from a folder "Sbírka": the messages it gives (by name, with
// their tags), the bytes passed over, the files found broken.
TEST(ImportShapes, EveryMessageGoesInOnceWithEveryNameAndTagItHad) {
  const Message gm = Sx({0x7E, 0x7F, 0x09, 0x01});
  const Message xg = Sx({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00});
  using namespace test;
  backup::BackupEntry clocked;
  clocked.position = 0;
  clocked.image.description = "Clock inside    ";
  // The F8 stands inside the message and must be taken out, which leaves the same bytes as gm.
  clocked.image.message = {0xF0, 0x7E, 0xF8, 0x7F, 0x09, 0x01, 0xF7};
  const auto json = backup::EncodeJson({clocked}, "PELIKOR");
  ASSERT_TRUE(json.ok());
  struct Expected {
    std::string name;
    Message bytes;
    std::vector<std::string> tags;  // below "Sbírka"
  };
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Message>> files;
    std::vector<Expected> messages;
    // Counts bytes outside the messages, such as a trailing 0A. A clock byte taken out of a
    // message is not among them, so those cases expect 0.
    long long skipped;
    std::vector<std::string> broken;
  } cases[] = {
      {"a clock and active sensing inside a message",
       {{"a.syx", {0xF0, 0x7E, 0xF8, 0x7F, 0x09, 0xFE, 0x01, 0xF7}}}, {{"a", gm, {}}}, 0, {}},
      {"a line feed at the end", {{"a.syx", Cat({gm, xg, {0x0A}})}}, {{"a", gm, {}}, {"a 2", xg, {}}}, 1, {}},
      {"a 00 at the start", {{"a.syx", Cat({{0x00}, gm})}}, {{"a", gm, {}}}, 1, {}},
      {"a cut message breaks its file alone", {{"a.syx", Cat({gm, {0xF0, 0x43}})}, {"b.syx", xg}},
       {{"b", xg, {}}}, 0, {"a.syx"}},
      {"a clock inside a MIDI file's SysEx",
       {{"song.mid", Smf({Track({LengthEvent(0xF0, {0x7E, 0x7F, 0xF8, 0x09, 0x01, 0xF7}), EndOfTrack()})})}},
       {{"song", gm, {}}}, 0, {}},
      {"a clock inside a backup's slot", {{"b.json", Message(json->begin(), json->end())}},
       {{"Clock inside", gm, {}}}, 0, {}},
      {"the same bytes in a second folder bring its tag",
       {{"Alfa/gm on.syx", gm}, {"Beta/GM reset.syx", gm}}, {{"gm on", gm, {"Alfa", "Beta"}}}, 0, {}},
      {"a file name that is no UTF-8 keeps all its letters",
       {{"bad\xFF\xFE name.syx", gm}}, {{"bad__ name", gm, {}}}, 0, {}},
      {"a folder name that is no UTF-8 is a valid tag",
       {{"J\xE1ra/x.syx", gm}}, {{"x", gm, {"J\xEF\xBF\xBDra"}}}, 0, {}},
  };
  for (const auto& k : cases) {
    // A new folder and collection for each case: gm is in nearly all of them and would otherwise
    // be a duplicate from the second case on.
    TempFolder tmp;
    const fs::path root = tmp.path() / "Sbírka";
    for (const auto& [name, bytes] : k.files) Write(root / name, bytes);
    Collection c = OpenOk(tmp.File("s.sqlite"));
    const ImportReport r = Import(c, {root.string()});
    EXPECT_EQ(r.counts.skipped_bytes, k.skipped) << k.what;
    std::vector<std::string> broken;
    for (const auto& b : r.broken) broken.push_back(fs::path(b.path).lexically_relative(root).string());
    EXPECT_EQ(broken, k.broken) << k.what;
    EXPECT_TRUE(r.unreadable.empty()) << k.what;
    auto all = ByName(c);
    EXPECT_EQ(all.size(), k.messages.size()) << k.what;
    for (const auto& m : k.messages) {
      // Looked up before at(), which would throw on a missing name and end the whole table; this
      // way the remaining messages and cases are still checked.
      if (!all.count(m.name)) {
        ADD_FAILURE() << k.what << ": no message named " << m.name;
        continue;
      }
      const Entry& e = all.at(m.name);
      EXPECT_EQ(e.bytes, m.bytes) << k.what;
      // Vectors are compared in order, so a case must list its tags in the order in which the
      // collection returns them.
      std::vector<std::string> tags{"Sbírka"};
      for (const auto& t : m.tags) tags.push_back("Sbírka/" + t);
      EXPECT_EQ(e.tags, tags) << k.what;
    }
  }
}

// Found again under another name and folder: a search finds it by either.
TEST(ImportShapes, ADuplicateIsFoundByItsNameAndItsFolder) {
  TempFolder tmp;
  const Message gm = Sx({0x7E, 0x7F, 0x09, 0x01});
  Write(tmp.path() / "Alfa" / "gm on.syx", gm);
  Write(tmp.path() / "Beta" / "GM reset.syx", gm);
  Collection c = OpenOk(tmp.File("s.sqlite"));
  const ImportReport r = Import(c, {(tmp.path() / "Alfa").string(), (tmp.path() / "Beta").string()});
  EXPECT_EQ(r.counts.added, 1);
  EXPECT_EQ(r.counts.duplicates, 1);
  // The word stands only in the name of the second file, yet the entry comes back under its first
  // name.
  const auto by_name = c.Find(Query{"reset", std::nullopt, 0});
  ASSERT_TRUE(by_name.ok());
  ASSERT_EQ(by_name->size(), 1u);
  EXPECT_EQ((*by_name)[0].name, "gm on");
  EXPECT_EQ(c.Find(Query{"", "Beta", 0})->size(), 1u);
  const auto e = c.Get((*by_name)[0].id);
  ASSERT_EQ(e->origins.size(), 2u);
  EXPECT_EQ(e->origins[1].origin.file, (tmp.path() / "Beta" / "GM reset.syx").string());
  EXPECT_EQ(e->origins[1].name, "GM reset");
}

// Folders and files this user may not read: root reads them all, so this
// runs as nobody (scripts/unprivileged_tests.sh).
TEST(ImportShapes, WhatCannotBeReadIsNamedWithTheReasonAndTheRestGoesIn) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file; run as another user (scripts/unprivileged_tests.sh)";
  TempFolder tmp;
  const fs::path root = tmp.path() / "Sbírka";
  Write(root / "a.syx", Sx({0x01}));
  Write(root / "zamčená" / "b.syx", Sx({0x02}));
  Write(root / "zamčená" / "uvnitř" / "c.syx", Sx({0x03}));
  Write(root / "tajný.syx", Sx({0x04}));
  Write(root / "z" / "d.syx", Sx({0x05}));
  // Permissions are taken away after all files are written, since nothing can be created in a
  // folder that is closed.
  fs::permissions(root / "tajný.syx", fs::perms::none);
  fs::permissions(root / "zamčená", fs::perms::none);
  Collection c = OpenOk(tmp.File("s.sqlite"));
  // b.syx is reached in two ways: through its folder, which cannot be entered, and by its own
  // path. The first gives an unreadable folder, the second a broken file.
  const ImportReport r = Import(c, {root.string(), (root / "zamčená" / "b.syx").string()});
  // Access is given back before the checks, so a failed ASSERT cannot leave behind a folder that
  // its owner is unable to list or empty.
  fs::permissions(root / "zamčená", fs::perms::owner_all);
  EXPECT_EQ(r.counts.added, 2);  // a and d
  // The closed folder is named once; the folder inside it cannot be seen, so it is not reported.
  ASSERT_EQ(r.unreadable.size(), 1u);
  EXPECT_EQ(r.unreadable[0].path, (root / "zamčená").string());
  EXPECT_EQ(r.unreadable[0].sys_errno, EACCES);
  ASSERT_EQ(r.broken.size(), 2u);
  EXPECT_EQ(r.broken[0].path, (root / "tajný.syx").string());
  EXPECT_EQ(r.broken[1].path, (root / "zamčená" / "b.syx").string());
  for (const auto& b : r.broken) {
    EXPECT_EQ(b.code, BrokenErrc::kCannotRead) << b.path;
    EXPECT_EQ(b.sys_errno, EACCES) << b.path;
  }
}

// Serves Import in two roles: as the listener told of finished files, and as the owner of the stop
// flag, whose address is passed separately.
class StopAfter : public ImportProgress {
 public:
  explicit StopAfter(int files) : files_(files) {}
  void FileDone(const ImportCounts& counts, const std::string&) override {
    seen.push_back(counts.files_done);
    // At least, not exactly, so that a count that went past the limit would still stop the import.
    if (counts.files_done >= files_) stop = true;
  }
  std::atomic<bool> stop{false};
  std::vector<int> seen;

 private:
  int files_;
};

TEST_F(ImportTree, ProgressIsToldEachFileAndAStopEndsTheImportBetweenFiles) {
  StopAfter progress(2);
  // A commit for each file, so that each is told of as it is read.
  const ImportReport r = Import(c, {root.string(), root.string()}, {&progress, &progress.stop, std::chrono::milliseconds(0)});
  EXPECT_TRUE(r.stopped);
  // No third report: once the flag is set, no further file is begun.
  EXPECT_EQ(progress.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.counts.files_done, 2);
  // What was added before the stop is committed, not rolled back.
  EXPECT_EQ(*c.Count(), r.counts.added);
}

// Files of distinct messages (each = per_file of them), named by their number.
void WriteNumberedFiles(const fs::path& folder, int files, int each = 2) {
  for (int i = 0; i < files; ++i) {
    // SysEx data bytes stay below 80 hex, so the number is split into two parts of seven bits:
    // file 300 gives 2 and 44, as 2 * 128 + 44 = 300. This keeps files distinct up to 16384.
    const auto hi = static_cast<std::uint8_t>(i >> 7), lo = static_cast<std::uint8_t>(i & 0x7F);
    Message bytes;
    for (int k = 0; k < each; ++k) {
      // The first byte tells apart the messages of one file, the other two the files, so none is a
      // duplicate and each keeps its own file as origin.
      const Message m = Sx({static_cast<std::uint8_t>(k + 1), hi, lo});
      bytes.insert(bytes.end(), m.begin(), m.end());
    }
    // Counting from 10000 gives all names the same length, so their alphabetical order is that of
    // their numbers.
    Write(folder / ("f" + std::to_string(10000 + i) + ".syx"), bytes);
  }
}

// Each file's messages are all there, or none: never part of a file.
void ExpectWholeFiles(Collection& c, int each = 2) {
  // A file with nothing kept has no entry here, so none passes as well as all. A file kept in part
  // shows up with a count below each.
  std::map<std::string, int> per_file;
  const auto all = c.Find({});
  ASSERT_TRUE(all.ok());
  for (const auto& e : *all) ++per_file[e.origin.file];
  for (const auto& [file, n] : per_file) EXPECT_EQ(n, each) << file;
}

TEST(ImportFaults, AKilledImportLeavesWholeFilesOnly) {
  TempFolder tmp;
  // Many messages a file, so that the kill lands inside one.
  WriteNumberedFiles(tmp.path() / "tree", 1000, 30);
  const std::string path = tmp.File("s.sqlite");
  { OpenOk(path); }
  // Forked while this process has no connection open, because an SQLite connection must not be
  // carried across a fork. The file already exists by then, so the two processes do not race to
  // create it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto c = Collection::Open(path);
    if (!c) _exit(2);
    (void)Import(*c, {(tmp.path() / "tree").string()});
    // _exit skips destructors and the test framework, so the child neither cleans up the parent's
    // temporary folder nor goes on running tests.
    _exit(0);
  }
  // Killed once some files are in, while it goes on.
  Collection watcher = OpenOk(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int seen = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    auto n = watcher.Count();
    // Another connection sees committed messages only, so 600 means that twenty files of thirty
    // are safely in.
    if (n.ok() && *n >= 600) {
      seen = *n;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // If the child ended by itself, the kill interrupted nothing and the checks below would prove
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
  // Still 0 if the deadline passed before enough files were in.
  ASSERT_GE(seen, 600);
  Collection after = OpenOk(path);
  EXPECT_LT(*after.Count(), 30000);
  ExpectWholeFiles(after, 30);
  // And the next import completes it.
  const ImportReport r = Import(after, {(tmp.path() / "tree").string()});
  EXPECT_FALSE(r.failed);
  // 1000 files of 30. Those already kept are found as duplicates, so the total comes out exact.
  EXPECT_EQ(*after.Count(), 30000);
}

TEST(ImportFaults, TwoProgramsImportIntoOneCollectionAtOnce) {
  TempFolder tmp;
  WriteNumberedFiles(tmp.path() / "a", 300);
  for (int i = 0; i < 300; ++i) {
    // These messages begin with 03 and 04, those of folder a with 01 and 02, so neither program
    // meets a duplicate and each must add exactly 600.
    Write(tmp.path() / "b" / ("g" + std::to_string(i) + ".syx"),
          Cat({Sx({0x03, static_cast<std::uint8_t>(i >> 7), static_cast<std::uint8_t>(i & 0x7F)}),
               Sx({0x04, static_cast<std::uint8_t>(i >> 7), static_cast<std::uint8_t>(i & 0x7F)})}));
  }
  const std::string path = tmp.File("s.sqlite");
  std::vector<pid_t> children;
  for (const char* folder : {"a", "b"}) {
    // Both children are forked before the reader is opened, so no connection is shared between
    // processes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto c = Collection::Open(path);
      if (!c) {
        std::fprintf(stderr, "open: %d %s\n", static_cast<int>(c.error().code), c.error().detail.c_str());
        _exit(2);
      }
      const ImportReport r = Import(*c, {(tmp.path() / folder).string()});
      // The parent sees just the exit status: 2 for a failed open, 3 for a failed or incomplete
      // import.
      _exit(r.failed || r.counts.added != 600 ? 3 : 0);
    }
    children.push_back(child);
  }
  // This program reads meanwhile, as the window would.
  Collection reader = OpenOk(path);
  // While a child runs, waitpid with WNOHANG returns 0 and another search is made, so reading must
  // succeed throughout the writing.
  for (const pid_t child : children) {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) ASSERT_TRUE(reader.Find(Query{"f1", std::nullopt, 5}).ok());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(*reader.Count(), 1200);
  ExpectWholeFiles(reader);
}

// A full disk as SQLite meets it: the file may not grow past a page limit
// (max_page_count). A tmpfs would need root and a mount; the limit reaches
// the same SQLITE_FULL path on any machine and as any user.
TEST(ImportFaults, AFullDiskEndsTheImportAtAWholeFile) {
  TempFolder tmp;
  WriteNumberedFiles(tmp.path() / "tree", 2000);
  const std::string path = tmp.File("s.sqlite");
  { OpenOk(path); }
  // The limit belongs to this connection, not to the file. The collection was first made without
  // it, so its tables are there before space runs short.
  Collection c = OpenOk(path, {.max_pages = 60});
  const ImportReport r = Import(c, {(tmp.path() / "tree").string()});
  ASSERT_TRUE(r.failed.has_value());
  EXPECT_EQ(r.failed->code, CollectionErrc::kDiskFull);
  // The path is that of the collection, which could not grow, not that of the file being read.
  EXPECT_EQ(r.failed->path, path);
  EXPECT_LT(r.counts.files_done, 2000);
  // Messages rolled back with the failed write must be taken off the count too, so the report
  // matches what the file holds.
  EXPECT_EQ(*c.Count(), r.counts.added);
  ExpectWholeFiles(c);
  // What was kept stays usable; a set that does not fit is refused whole.
  EXPECT_TRUE(c.Find(Query{"f10001", std::nullopt, 0}).ok());
  // Opened anew to check that the messages are in the file itself and not just seen by the
  // connection that met the fault.
  Collection reopened = OpenOk(path);
  EXPECT_EQ(*reopened.Count(), r.counts.added);
}

}  // namespace
}  // namespace pelikor::collection
