/*
 * Turns the collection's error codes and an import's report into Czech text by filling the
 * patterns of the message table. Paths and the error detail pass through EscapedText before they
 * enter a pattern, so no control character from them reaches the terminal. An import's report is
 * worded in layers: Reason words one broken file, BrokenFileText puts the path in front,
 * ImportSummaryOf gathers these with the counts and the ending, and ImportSummaryLines flattens
 * the result into lines.
 */
#include "wording/collection_text.h"

#include "wording/errno_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

using collection::BrokenErrc;
using collection::CollectionErrc;

std::string CollectionErrorText(const collection::CollectionError& e) {
  const std::string file = EscapedText(e.path);
  switch (e.code) {
    case CollectionErrc::kCannotOpen: return Format(msg::kCollectionCannotOpen, file);
    case CollectionErrc::kCorrupt: return Format(msg::kCollectionCorrupt, file);
    case CollectionErrc::kNotCollection: return Format(msg::kCollectionForeign, file);
    case CollectionErrc::kNewerVersion: return Format(msg::kCollectionNewer, file, e.version, collection::kSchemaVersion);
    case CollectionErrc::kReadOnly: return Format(msg::kCollectionReadOnly, file);
    case CollectionErrc::kBusy: return Format(msg::kCollectionBusy, file);
    case CollectionErrc::kDiskFull: return Format(msg::kCollectionDiskFull, file);
    case CollectionErrc::kIoError: return Format(msg::kCollectionIoError, file);
    case CollectionErrc::kNotFound: return Format(msg::kCollectionNotFound, file);
    case CollectionErrc::kBadMessage: return std::string(msg::kCollectionBadMessage);
    case CollectionErrc::kBadName: return std::string(msg::kCollectionBadName);
    case CollectionErrc::kBadSet: return std::string(msg::kCollectionBadSet);
    // kInternal leaves the switch and shares the last return with a code that matches no case, so
    // either way the text carries the error's detail.
    case CollectionErrc::kInternal: break;
  }
  return Format(msg::kCollectionInternal, file, EscapedText(e.detail));
}

namespace {

std::string Reason(const collection::BrokenFile& b) {
  switch (b.code) {
    case BrokenErrc::kCannotRead: return Format(msg::kBrokenCannotRead, ErrnoText(b.sys_errno));
    case BrokenErrc::kTooLarge: return std::string(msg::kBrokenTooLarge);
    case BrokenErrc::kNotRegular: return std::string(msg::kBrokenNotRegular);
    case BrokenErrc::kUnknownKind: return std::string(msg::kBrokenUnknownKind);
    case BrokenErrc::kNotFound: return std::string(msg::kBrokenNotFound);
    // BrokenFileText words a JSON fault itself and returns before it calls Reason, so this case
    // only keeps the switch complete.
    case BrokenErrc::kJson: return {};
    case BrokenErrc::kSyx:
      switch (b.syx.code) {
        case midi::SyxStreamErrc::kDataByte: return Format(msg::kBrokenSyxDataByte, b.syx.offset);
        case midi::SyxStreamErrc::kUnterminated: return Format(msg::kBrokenSyxUnterminated, b.syx.offset);
      }
      break;
    case BrokenErrc::kMidi:
      switch (b.smf.code) {
        case midi::SmfErrc::kNotMidiFile: return std::string(msg::kBrokenMidiNotMidi);
        case midi::SmfErrc::kTruncated: return Format(msg::kBrokenMidiTruncated, b.smf.offset);
        case midi::SmfErrc::kBadLength: return Format(msg::kBrokenMidiBadLength, b.smf.offset);
        case midi::SmfErrc::kNoStatus: return Format(msg::kBrokenMidiNoStatus, b.smf.offset);
        case midi::SmfErrc::kUnterminated: return Format(msg::kBrokenMidiUnterminated, b.smf.offset);
        case midi::SmfErrc::kBadStatus: return Format(msg::kBrokenMidiBadStatus, b.smf.offset);
        case midi::SmfErrc::kDataByte: return Format(msg::kBrokenMidiDataByte, b.smf.offset);
      }
      break;
  }
  return {};
}

}  // namespace

std::string BrokenFileText(const collection::BrokenFile& b) {
  // A backup's own wording names the file already.
  if (b.code == BrokenErrc::kJson) return BackupErrorText(b.json, b.path);
  return Format(msg::kBrokenFile, EscapedText(b.path), Reason(b));
}

// The optional parts are built first, because they fill the last place of kImportReport, just
// before its full stop. With 2 broken files, 7 skipped bytes and no unreadable folder the line
// ends "vadné soubory: 2, přeskočeno bajtů mimo zprávy: 7."
std::string ImportCountsText(const collection::ImportReport& r) {
  std::string more;
  if (r.counts.skipped_bytes > 0) more += Format(msg::kImportSkippedBytes, r.counts.skipped_bytes);
  if (!r.unreadable.empty()) more += Format(msg::kImportUnreadableFolders, r.unreadable.size());
  return Format(msg::kImportReport, r.counts.files_done, r.counts.added, r.counts.duplicates, r.counts.too_long,
                r.broken.size(), more);
}

std::string UnreadableFolderText(const collection::UnreadableFolder& f) {
  return Format(msg::kUnreadableFolder, EscapedText(f.path), ErrnoText(f.sys_errno));
}

ImportSummary ImportSummaryOf(const collection::ImportReport& r) {
  ImportSummary s;
  for (const auto& b : r.broken) s.problems.push_back(BrokenFileText(b));
  for (const auto& f : r.unreadable) s.problems.push_back(UnreadableFolderText(f));
  s.counts = ImportCountsText(r);
  // A failure outranks a stop: when the report has both, only the failure is worded. With neither,
  // the ending stays empty and ImportSummaryLines adds no line for it.
  if (r.failed) s.ending = CollectionErrorText(*r.failed);
  else if (r.stopped) s.ending = std::string(msg::kImportStopped);
  return s;
}

// The counts line is there even for an empty report, so the result has at least one line. Two
// broken files, one unreadable folder and a stop give 3 + 1 + 1 = 5 lines.
std::vector<std::string> ImportSummaryLines(const collection::ImportReport& r) {
  ImportSummary s = ImportSummaryOf(r);
  std::vector<std::string> lines = std::move(s.problems);
  lines.push_back(std::move(s.counts));
  if (!s.ending.empty()) lines.push_back(std::move(s.ending));
  return lines;
}

}  // namespace pelikor::wording
