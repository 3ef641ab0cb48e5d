// The collection's figures: search at 100,000 messages, and the check before
// a connection's first change there; the import of a
// generated tree of 10,000 .syx files (20,000 messages) side by side with a
// bare SQLite insert of the same rows in one transaction; and apply-set of a
// set that differs from the device in 3 slots against a full restore of it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/memory_of.h"
#include "cli/arguments.h"
#include "cli/collection_commands.h"
#include "cli/companion.h"
#include "cli/plan.h"
#include "collection/collection.h"
#include "collection/import.h"
#include "collection/schema.h"
#include "core/cp1250.h"
#include "device/pacer.h"
#include "sim/simulated_device.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"

namespace pelikor {
namespace {

namespace fs = std::filesystem;
using collection::Collection;

// The run's scratch folders, removed when it ends.
struct ScratchFolders {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program. A path listed twice does no harm: removing what is already gone is not
  // an error.
  ~ScratchFolders() {
    std::error_code ec;
    for (const auto& p : made) fs::remove_all(p, ec);
  }
  std::vector<fs::path> made;
};

// Returns an empty folder: whatever an earlier call with the same name left is deleted first, so a
// benchmark calling this on each pass starts from nothing. The process id keeps two simultaneous
// runs apart.
fs::path Scratch(const std::string& name) {
  static ScratchFolders folders;
  const fs::path p = fs::temp_directory_path() / ("pelikor-bench-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  folders.made.push_back(p);
  return p;
}

// Message n: unique, 8 to 12 bytes, a Roland-like or a universal head.
Message MessageNo(int n) {
  Message m = {0xF0, static_cast<std::uint8_t>(n % 3 == 0 ? 0x7E : 0x41), 0x10, 0x42};
  // The number goes in as three 7-bit groups, which keeps the data bytes below 0x80 and the
  // messages distinct up to n = 2,097,151. For 4711 the groups are 00 24 67 (36 * 128 + 103), and
  // 4711 % 5 = 1 adds one filler byte, giving F0 41 10 42 00 24 67 51 F7.
  m.push_back(static_cast<std::uint8_t>((n >> 14) & 0x7F));
  m.push_back(static_cast<std::uint8_t>((n >> 7) & 0x7F));
  m.push_back(static_cast<std::uint8_t>(n & 0x7F));
  for (int k = 0; k < n % 5; ++k) m.push_back(static_cast<std::uint8_t>((n * 7 + k) & 0x7F));
  m.push_back(0xF7);
  return m;
}

const char* const kWords[] = {"Pad", "Bas", "Smyčce", "Klavír", "Varhany", "Lead", "Zvon", "Flétna"};

// The 8 must stay the length of kWords, and n must not be negative. 4711 % 8 = 7 gives "Flétna
// 4711".
std::string NameNo(int n) { return std::string(kWords[n % 8]) + " " + std::to_string(n); }

// The file of Large().
const std::string& LargeFile() {
  // Static so that Scratch runs once for it; a second call would delete the folder under the open
  // collection.
  static const std::string file = (Scratch("search") / "s.sqlite").string();
  return file;
}

// A collection of 100,000 messages, made once.
Collection& Large() {
  // The first call does the filling, so callers reach Large() before their timed loop.
  static Collection* c = [] {
    auto opened = Collection::Open(LargeFile());
    if (!opened) std::abort();
    auto* made = new Collection(std::move(opened).value());
    if (!made->Begin().ok()) std::abort();
    for (int n = 0; n < 100000; ++n) {
      collection::NewMessage m;
      m.bytes = MessageNo(n);
      // Dereferenced without a check because the letters in kWords all exist in Windows-1250; a
      // new word must keep to that.
      m.name = *Utf8ToCp1250(NameNo(n));
      // Odd numbers get the Roland pair and even ones the Yamaha pair, 50,000 each; the note below
      // goes to 10,000 messages.
      m.tags = {n % 2 ? "Roland" : "Yamaha", n % 2 ? "Roland/JV" : "Yamaha/DX"};
      if (n % 10 == 0) m.note = "z koncertu v Brně";
      if (!made->Add(m)) std::abort();
    }
    if (!made->Commit().ok()) std::abort();
    return made;
  }();
  return *c;
}

void Search(benchmark::State& state, collection::Query q) {
  Collection& c = Large();
  std::size_t found = 0;
  for (auto _ : state) {
    auto r = c.Find(q);
    if (!r) state.SkipWithError("search failed");
    else found = r->size();
  }
  state.counters["found"] = static_cast<double>(found);
}

// BENCHMARK takes a function of the state alone, so each wrapper fixes one query for Search.
void SearchNameWords(benchmark::State& s) { Search(s, {"klavír 4711", std::nullopt, 0}); }
void SearchOneRareWord(benchmark::State& s) { Search(s, {"99999", std::nullopt, 0}); }
// No name, tag or note made by Large() contains "qx".
void SearchShortWordNowhere(benchmark::State& s) { Search(s, {"qx", std::nullopt, 0}); }
void SearchNoteWords(benchmark::State& s) { Search(s, {"koncertu brně", std::nullopt, 0}); }
// Read as bytes, this is the fixed 0x42 followed by the two upper number groups 5 and 17, which
// MessageNo writes for n from 84096 to 84223: 128 messages.
void SearchHexRun(benchmark::State& s) { Search(s, {"42 05 11", std::nullopt, 0}); }
// "pa" begins "Pad", the word in 12,500 of the names, so there are far more candidates than 200.
void SearchShortWordFirst200(benchmark::State& s) { Search(s, {"pa", std::nullopt, 200}); }
void SearchCommonWordFirst200(benchmark::State& s) { Search(s, {"smyčce", std::nullopt, 200}); }
void SearchTagAndWord(benchmark::State& s) { Search(s, {"varhany", std::string("Roland/JV"), 200}); }
void SearchEverythingFirst200(benchmark::State& s) { Search(s, {"", std::nullopt, 200}); }
BENCHMARK(SearchNameWords)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchOneRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchShortWordNowhere)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNoteWords)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchHexRun)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchShortWordFirst200)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchCommonWordFirst200)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchTagAndWord)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchEverythingFirst200)->Unit(benchmark::kMillisecond);

// A connection's first change reads every page once (quick_check) to
// refuse a damaged file: its cost at 100,000 messages, beside the opening alone.
void OpenOnly(benchmark::State& state) {
  // Makes sure the file exists and is filled before timing starts.
  Large();
  for (auto _ : state) {
    auto c = Collection::Open(LargeFile());
    if (!c) state.SkipWithError("open failed");
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(LargeFile())) / 1e6;
}
void OpenAndCheckBeforeFirstChange(benchmark::State& state) {
  Large();
  for (auto _ : state) {
    // A new connection on each pass, since the check belongs to a connection's first change.
    // Opening is included here as in OpenOnly, so the difference between the two is the check.
    auto c = Collection::Open(LargeFile());
    if (!c || !c->CheckWritable().ok()) state.SkipWithError("open or check failed");
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(LargeFile())) / 1e6;
}
// Wall-clock time, because waiting for the disk does not show in CPU time.
BENCHMARK(OpenOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAndCheckBeforeFirstChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 files of 2 messages each in 100 folders of 10 under 10.
const fs::path& Tree() {
  static const fs::path root = [] {
    const fs::path r = Scratch("tree") / "Knihovna";
    for (int f = 0; f < 10000; ++f) {
      // File 4711 lands in skupina4/banka7 as zvuk4711.syx and holds messages 9422 and 9423. No
      // number is used by two files, so all 20,000 messages are distinct.
      const fs::path dir = r / ("skupina" + std::to_string(f / 1000)) / ("banka" + std::to_string(f / 100 % 10));
      fs::create_directories(dir);
      Message bytes = MessageNo(2 * f);
      const Message second = MessageNo(2 * f + 1);
      bytes.insert(bytes.end(), second.begin(), second.end());
      // The stream is a temporary, so the file is flushed and closed at the end of this statement.
      std::ofstream(dir / ("zvuk" + std::to_string(f) + ".syx"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return r;
  }();
  return root;
}

void ImportTree(benchmark::State& state) {
  // Builds the tree on first use, outside the timed loop.
  const fs::path& tree = Tree();
  collection::ImportReport report;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass imports into a new, empty collection, so each should add all 20,000 messages.
    const fs::path dir = Scratch("import");
    auto c = Collection::Open((dir / "s.sqlite").string());
    if (!c) std::abort();
    state.ResumeTiming();
    report = collection::Import(*c, {tree.string()});
    state.PauseTiming();
    if (report.counts.added != 20000) state.SkipWithError("not all were added");
    state.ResumeTiming();
  }
  state.counters["files"] = report.counts.files_done;
  state.counters["messages"] = report.counts.added;
}
BENCHMARK(ImportTree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows (message with its search texts, its three folder tags, its index entry) straight
// into the same tables with prepared statements in one transaction; no file
// is read, nothing is looked up.
void BareInsertOneTransaction(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = Scratch("bare");
    { auto c = Collection::Open((dir / "s.sqlite").string()); if (!c) std::abort(); }
    // The block above created the tables through Collection::Open, and its object is gone before
    // this raw connection opens.
    sqlite3* db = nullptr;
    sqlite3_open((dir / "s.sqlite").string().c_str(), &db);
    // Run before BEGIN: inside a transaction SQLite ignores a change of foreign_keys and refuses a
    // switch to WAL.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* msg = nullptr;
    sqlite3_stmt* tag = nullptr;
    sqlite3_stmt* fts = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO message(bytes, name, origin_kind, origin_file, origin_index, added, search_text, hex) "
                       "VALUES (?, ?, 1, ?, ?, '2026-12-21T20:00:00Z', ?, ?)",
                       -1, &msg, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tag(message_id, tag) VALUES (?, ?)", -1, &tag, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO message_search(rowid, search_text, hex) VALUES (?, ?, ?)", -1, &fts, nullptr);
    for (int n = 0; n < 20000; ++n) {
      // Two rows share a file, as in Tree(). Row 9423 gives file 4711, index 1, name "zvuk4711 2"
      // and the folders skupina4 and banka7. Building these strings is part of the measured time.
      const int f = n / 2;
      const Message bytes = MessageNo(n);
      const std::string name = "zvuk" + std::to_string(f) + (n % 2 ? " 2" : "");
      const std::string g = "Knihovna/skupina" + std::to_string(f / 1000);
      const std::string b = g + "/banka" + std::to_string(f / 100 % 10);
      const std::string file = "/tmp/Knihovna/x/zvuk" + std::to_string(f) + ".syx";
      sqlite3_bind_blob(msg, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(msg, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(msg, 3, file.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(msg, 4, n % 2);
      const std::string text = name + "\x1f" + "Knihovna\x1f" + g + "\x1f" + b + "\x1f";
      const std::string hex = FormatMessageHex(bytes, HexSpacing::kBetweenBytes);
      sqlite3_bind_text(msg, 5, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(msg, 6, hex.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(msg);
      // A stepped statement must be reset before it can be bound again. The old bindings survive
      // the reset, but the next row overwrites each of them.
      sqlite3_reset(msg);
      // Taken before the inserts below, which can themselves change the last rowid; the tags and
      // the index entry both need the message's id.
      const auto id = sqlite3_last_insert_rowid(db);
      for (const std::string& t : {std::string("Knihovna"), g, b}) {
        sqlite3_bind_int64(tag, 1, id);
        sqlite3_bind_text(tag, 2, t.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(tag);
        sqlite3_reset(tag);
      }
      sqlite3_bind_int64(fts, 1, id);
      sqlite3_bind_text(fts, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(fts, 3, hex.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(fts);
      sqlite3_reset(fts);
    }
    // Statements left unfinalized would make sqlite3_close fail with SQLITE_BUSY.
    sqlite3_finalize(msg);
    sqlite3_finalize(tag);
    sqlite3_finalize(fts);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The commit is timed; closing is not.
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["messages"] = 20000;
}
BENCHMARK(BareInsertOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Adds up the pacing asked for without sleeping it: the time is what the
// tool costs, pacing_ms what a user would wait.
struct CountingPacer final : Pacer {
  void Wait(std::chrono::milliseconds d) override { asked += d; }
  std::chrono::milliseconds asked{0};
};

// Variant 0 is set A and 1 is set B; an image's index is its slot number. Descriptions are padded
// with spaces to full length, and the message fills kMessageLength exactly, F7 included.
std::vector<SlotImage> SetImages(int variant) {
  std::vector<SlotImage> images;
  for (int p = 0; p < kSlotCount; ++p) {
    SlotImage s{"Sada slot " + std::to_string(p), {0xF0, 0x41, 0x10}};
    s.description.resize(kDescriptionLength, ' ');
    for (int j = 3; j < kMessageLength - 1; ++j) s.message.push_back(static_cast<std::uint8_t>((p * 3 + j) & 0x7F));
    s.message.push_back(0xF7);
    // Set B differs from A in slots 7, 30 and 51: one character, one byte, both.
    if (variant == 1 && (p == 7 || p == 51)) s.description[2] = 'X';
    // Flipping the lowest bit always changes the byte and keeps it below 0x80: in slot 30, (90 +
    // 5) & 0x7F = 0x5F becomes 0x5E.
    if (variant == 1 && (p == 30 || p == 51)) s.message[5] ^= 0x01;
    images.push_back(s);
  }
  return images;
}

// Both variants start with set B in the device and must end with set A there, so their times and
// pacing compare the same result reached in two ways.
void ApplySet(benchmark::State& state, bool full_restore) {
  const fs::path dir = Scratch(full_restore ? "full" : "apply");
  const std::string file = (dir / "s.sqlite").string();
  {
    auto c = Collection::Open(file);
    if (!c || !c->SaveSet("A", SetImages(0)).ok()) std::abort();
  }
  auto started = sim::SimulatedDevice::Start({});
  if (!started) std::abort();
  auto device = std::move(started).value();
  // Declared before the link, which holds a pointer to it, so it is destroyed after the link.
  CountingPacer pacer;
  DeviceLink link{{}, &pacer};
  std::chrono::milliseconds asked{0};
  for (auto _ : state) {
    state.PauseTiming();
    // The previous pass left set A in the device; without this reset apply-set would find no slot
    // that differs.
    device->SetMemory(bench::MemoryOf(SetImages(1)));
    // Zeroed on each pass, so pacing_ms reports the last pass and not the sum of three.
    pacer.asked = {};
    cli::RecordingConsole console;
    state.ResumeTiming();
    cli::Exit done;
    cli::Request r;
    r.port = device->Path();
    r.undo = false;
    if (full_restore) {
      // The same set as a backup written whole: every cell, read back.
      cli::Plan plan;
      plan.command = cli::CommandKind::kRestore;
      plan.options = {false, true};
      const auto images = SetImages(0);
      for (int p = 0; p < kSlotCount; ++p) plan.writes.push_back({p, CellsOf(images[static_cast<std::size_t>(p)]), std::nullopt});
      const auto greeting = cli::ConnectTo(link, r.port, console);
      // Without a greeting nothing is written, and kDevice makes the check below fail the
      // benchmark.
      done = greeting ? cli::Carry(plan, link, *greeting, console) : cli::Exit::kDevice;
    } else {
      r.command = cli::CommandKind::kCollection;
      r.collection.command = cli::CollectionCommand::kApplySet;
      r.collection.file = file;
      r.collection.name = "A";
      done = cli::RunCollection(r, link, console);
    }
    state.PauseTiming();
    asked = pacer.asked;
    // The exit code is not enough: the whole device memory is compared with set A, while the clock
    // is paused.
    if (done != cli::Exit::kDone || device->MemorySnapshot() != bench::MemoryOf(SetImages(0)))
      state.SkipWithError(("apply failed: " + console.err).c_str());
    state.ResumeTiming();
  }
  state.counters["pacing_ms"] = static_cast<double>(asked.count());
}
void ApplySetThreeDiffer(benchmark::State& s) { ApplySet(s, false); }
void FullRestoreOfTheSet(benchmark::State& s) { ApplySet(s, true); }
BENCHMARK(ApplySetThreeDiffer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(FullRestoreOfTheSet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace pelikor

// Defines main, so it stands outside the namespaces.
BENCHMARK_MAIN();
