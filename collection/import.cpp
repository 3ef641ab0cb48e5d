#include "collection/import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "backup/backup_file.h"
#include "backup/json_backup.h"
#include "collection/valid_utf8.h"
#include "core/cp1250.h"
#include "midi/sysex_check.h"
#include "slots/slot_text_codec.h"

namespace pelikor::collection {

namespace fs = std::filesystem;

namespace {

enum class Kind { kSyx, kJson, kMidi, kOther };

// Goes by the last extension alone, in either case: "PAD.SYX" is kSyx. The lambda takes unsigned
// char because tolower is undefined for a negative char.
Kind KindOf(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".syx") return Kind::kSyx;
  if (ext == ".json") return Kind::kJson;
  if (ext == ".mid" || ext == ".midi") return Kind::kMidi;
  return Kind::kOther;
}

// A file name as a Windows-1250 name: a character it lacks, a control
// character or a byte that is no UTF-8 becomes "_", one for each, so that
// the rest of the name stays; cut to max characters.
std::string NameOf(const std::string& utf8, std::size_t max) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size() && out.size() < max) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // ASCII is the same in Windows-1250: only the rest goes through the converter.
    if (lead < 0x80) {
      out += (lead < 32 || lead == 127) ? '_' : utf8[i];
      ++i;
      continue;
    }
    const std::size_t n = Utf8CharLength(utf8, i);
    if (n == 0) {
      out += '_';
      ++i;
      continue;
    }
    const auto one = Utf8ToCp1250(std::string_view(utf8).substr(i, n));
    const bool control = one && one->size() == 1 && (static_cast<unsigned char>((*one)[0]) < 32 || (*one)[0] == 127);
    out += (one && one->size() == 1 && !control) ? *one : std::string("_");
    i += n;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The suffix is taken off the limit before the stem is cut, so the number survives a long file
// name: index 9 gives " 10", which leaves 13 characters for the stem. Index 0 keeps the bare stem.
std::string NumberedName(const std::string& stem, int index, int count) {
  if (count <= 1 || index == 0) return NameOf(stem, kMaxNameChars);
  const std::string suffix = " " + std::to_string(index + 1);
  return NameOf(stem, kMaxNameChars - suffix.size()) + suffix;
}

// The folder tags of a file below root: "A", "A/B" for root/../A/B/f.syx,
// root being A.
std::vector<std::string> FolderTags(const fs::path& root, const fs::path& file) {
  std::vector<std::string> tags;
  const fs::path rel = file.parent_path().lexically_relative(root.parent_path());
  std::string so_far;
  for (const auto& part : rel) {
    const std::string s = ValidUtf8(part.string());
    if (s.empty() || s == ".") continue;
    so_far = so_far.empty() ? s : so_far + "/" + s;
    tags.push_back(so_far);
  }
  return tags;
}

// A decoded message that fits a slot, not yet added; index ends up in the entry's origin.
struct Candidate {
  Message bytes;
  std::string name;
  int index = 0;
};

// The messages a file holds, or why none can be had from it.
// delta: the messages too long for a slot, the bytes passed over.
Result<std::vector<Candidate>, BrokenFile> Read(const fs::path& path, Kind kind, ImportCounts& delta) {
  BrokenFile broken;
  broken.path = path.string();
  auto text = backup::ReadBackupFile(path.string());
  if (!text) {
    switch (text.error().code) {
      case backup::BackupErrc::kTooLarge: broken.code = BrokenErrc::kTooLarge; break;
      case backup::BackupErrc::kNotRegularFile: broken.code = BrokenErrc::kNotRegular; break;
      default: broken.code = BrokenErrc::kCannotRead; broken.sys_errno = text.error().sys_errno; break;
    }
    return Fail(broken);
  }
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  const std::string stem = path.stem().string();
  std::vector<Candidate> out;
  std::vector<Message> found;
  switch (kind) {
    case Kind::kSyx: {
      auto split = midi::SplitSyxStream(bytes);
      if (!split) {
        broken.code = BrokenErrc::kSyx;
        broken.syx = split.error();
        return Fail(broken);
      }
      for (auto& m : split->messages) found.push_back(std::move(m.bytes));
      delta.skipped_bytes += split->skipped;
      break;
    }
    case Kind::kMidi: {
      auto smf = midi::SmfSysexMessages(bytes);
      if (!smf) {
        broken.code = BrokenErrc::kMidi;
        broken.smf = smf.error();
        return Fail(broken);
      }
      for (auto& m : *smf) found.push_back(std::move(m.bytes));
      break;
    }
    case Kind::kJson: {
      auto json = backup::DecodeJson(*text);
      if (!json) {
        broken.code = BrokenErrc::kJson;
        broken.json = json.error();
        return Fail(broken);
      }
      for (const auto& e : json->entries) {
        // A slot's message runs to its first F7; what lies behind is not sent.
        const auto& m = e.image.message;
        const auto f7 = std::find(m.begin(), m.end(), std::uint8_t{0xF7});
        if (f7 == m.end()) continue;
        // A real-time byte the slot sends along is no part of the message.
        Message bytes_of;
        std::copy_if(m.begin(), f7 + 1, std::back_inserter(bytes_of),
                     [](std::uint8_t b) { return !midi::IsRealTimeByte(b); });
        if (!midi::IsWholeSysex(bytes_of, kMaxMessageBytes)) continue;
        std::string name = e.image.description;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        const bool control = std::any_of(name.begin(), name.end(), [](char c) {
          return static_cast<unsigned char>(c) < 32 || c == 127;
        });
        if (control || name.empty() || !DescriptionField(name)) name = NumberedName(stem, e.position, 64);
        out.push_back({std::move(bytes_of), std::move(name), static_cast<int>(out.size())});
      }
      return out;
    }
    case Kind::kOther:
      broken.code = BrokenErrc::kUnknownKind;
      return Fail(broken);
  }
  int kept = 0;
  const int count = static_cast<int>(std::count_if(found.begin(), found.end(), [](const Message& m) {
    return m.size() <= kMaxMessageBytes;
  }));
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].size() > kMaxMessageBytes) {
      ++delta.too_long;
      continue;
    }
    out.push_back({std::move(found[i]), NumberedName(stem, kept, count), static_cast<int>(i)});
    ++kept;
  }
  return out;
}

constexpr std::size_t kMaxFilesPerCommit = 500;

// The errno a file system call failed with, as the wording names them.
int ErrnoOf(const std::error_code& ec) {
  if (!ec) return 0;
  const auto condition = ec.default_error_condition();
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

class Importer {
 public:
  Importer(Collection& c, const ImportOptions& o) : collection_(c), options_(o) {}

  // false: stop here.
  bool File(const fs::path& root, const fs::path& path, Kind kind) {
    if (options_.stop && options_.stop->load()) {
      report_.stopped = true;
      return false;
    }
    ImportCounts delta{1, 0, 0, 0, 0};
    auto read = Read(path, kind, delta);
    if (!read) {
      report_.broken.push_back(read.error());
      pending_.push_back({path.string(), {1, 0, 0, 0, 0}, true});
      return MaybeCommit();
    }
    if (!in_commit_) {
      if (auto e = collection_.Begin(); !e) return Failed(e.error());
      in_commit_ = true;
      started_ = std::chrono::steady_clock::now();
    }
    std::error_code ec;
    const fs::path absolute_path = fs::absolute(path, ec).lexically_normal();
    const std::string absolute = absolute_path.string();
    // The files of one folder come one after another: its tags are made once.
    if (root.empty()) {
      tags_.clear();
      tags_folder_.clear();
    } else if (absolute_path.parent_path() != tags_folder_ || root != tags_root_) {
      tags_folder_ = absolute_path.parent_path();
      tags_root_ = root;
      tags_ = FolderTags(root, absolute_path);
    }
    const auto& tags = tags_;
    for (auto& c : *read) {
      NewMessage m;
      m.bytes = std::move(c.bytes);
      m.name = std::move(c.name);
      m.tags = tags;
      m.origin.kind = OriginKind::kFile;
      m.origin.file = absolute;
      m.origin.index = c.index;
      auto added = collection_.Add(m);
      if (!added) return Dropped(added.error());
      ++(added->is_new ? delta.added : delta.duplicates);
    }
    pending_.push_back({path.string(), delta, false});
    return MaybeCommit();
  }

  bool Path(const std::string& given) {
    const fs::path path(given);
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found || (ec && !fs::exists(status))) {
      BrokenFile b;
      b.path = given;
      // Only what is not there is "not found": a path this user may not
      // look into is named with the system's reason.
      const int e = ErrnoOf(ec);
      b.code = status.type() == fs::file_type::not_found || e == ENOENT || e == ENOTDIR ? BrokenErrc::kNotFound
                                                                                         : BrokenErrc::kCannotRead;
      if (b.code == BrokenErrc::kCannotRead) b.sys_errno = e;
      report_.broken.push_back(b);
      return true;
    }
    if (!fs::is_directory(status)) return File({}, path, KindOf(path));
    std::vector<fs::path> files;
    Walk(path, files);
    std::sort(files.begin(), files.end());
    // "A/" names folder A as "A" does.
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path root = absolute.has_filename() ? absolute : absolute.parent_path();
    for (const auto& f : files) {
      if (!File(root, f, KindOf(f))) return false;
    }
    return true;
  }

  // Commits what was read; the report then holds what was kept.
  ImportReport Take() {
    (void)Commit();
    return std::move(report_);
  }

 private:
  // What one file will add to the counts once its batch is settled; broken ones survive a failed
  // batch.
  struct Pending {
    std::string path;
    ImportCounts delta;
    bool broken = false;
  };

  bool MaybeCommit() {
    // A commit_every of 0 makes the time test true after each file.
    if (pending_.size() >= kMaxFilesPerCommit || !in_commit_ ||
        std::chrono::steady_clock::now() - started_ >= options_.commit_every)
      return Commit();
    return true;
  }

  // false: the commit failed and the files of it are not kept.
  bool Commit() {
    bool kept = true;
    if (in_commit_) {
      in_commit_ = false;
      if (auto e = collection_.Commit(); !e) {
        if (!report_.failed) report_.failed = e.error();
        kept = false;
      }
    }
    for (const auto& p : pending_) {
      // A broken file was read to its end whatever became of the others.
      if (!kept && !p.broken) continue;
      report_.counts.files_done += p.delta.files_done;
      report_.counts.added += p.delta.added;
      report_.counts.duplicates += p.delta.duplicates;
      report_.counts.too_long += p.delta.too_long;
      report_.counts.skipped_bytes += p.delta.skipped_bytes;
      if (options_.progress) options_.progress->FileDone(report_.counts, p.path);
    }
    pending_.clear();
    return kept;
  }

  // Before anything of this commit was written: what was read is committed.
  bool Failed(const CollectionError& e) {
    if (!report_.failed) report_.failed = e;
    (void)Commit();
    return false;
  }

  // A change failed part way through a file (a full disk, a lost lock): the
  // whole commit is undone, so that no file stays in part, and its files
  // are not counted.
  bool Dropped(const CollectionError& e) {
    if (!report_.failed) report_.failed = e;
    collection_.Rollback();
    // Cleared so that the Commit below does not commit again, but only reports the broken files
    // left in pending_.
    in_commit_ = false;
    std::erase_if(pending_, [](const Pending& p) { return !p.broken; });
    (void)Commit();
    return false;
  }

  // The files of the kinds read below folder, at every depth; links to
  // folders are not followed (a link may loop). A folder that cannot be
  // listed is reported, and the rest is walked.
  void Walk(const fs::path& folder, std::vector<fs::path>& files) {
    const std::size_t unreadable_before = report_.unreadable.size();
    std::vector<fs::path> folders{folder};
    while (!folders.empty()) {
      const fs::path at = std::move(folders.back());
      folders.pop_back();
      std::error_code ec;
      fs::directory_iterator it(at, ec);
      for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (it->is_symlink(entry_ec)) {
          if (it->is_regular_file(entry_ec) && KindOf(it->path()) != Kind::kOther) files.push_back(it->path());
        } else if (it->is_directory(entry_ec)) {
          folders.push_back(it->path());
        } else if (it->is_regular_file(entry_ec) && KindOf(it->path()) != Kind::kOther) {
          files.push_back(it->path());
        }
      }
      if (ec) report_.unreadable.push_back({at.string(), ErrnoOf(ec)});
    }
    // In name order, as the files are read.
    std::sort(report_.unreadable.begin() + static_cast<std::ptrdiff_t>(unreadable_before), report_.unreadable.end(),
              [](const UnreadableFolder& a, const UnreadableFolder& b) { return fs::path(a.path) < fs::path(b.path); });
  }

  std::vector<Pending> pending_;
  std::vector<std::string> tags_;
  fs::path tags_folder_, tags_root_;
  bool in_commit_ = false;
  std::chrono::steady_clock::time_point started_;
  Collection& collection_;
  const ImportOptions& options_;
  ImportReport report_;
};

}  // namespace

ImportReport Import(Collection& collection, const std::vector<std::string>& paths, const ImportOptions& options) {
  Importer importer(collection, options);
  for (const auto& p : paths) {
    // Reached on a stop or a failure; Take still runs, so after a stop the files already read are
    // committed.
    if (!importer.Path(p)) break;
  }
  return importer.Take();
}

}  // namespace pelikor::collection
