#pragma once
// The Czech wording of the collection's failures and of an import's report,
// for the companion and the library window alike.

#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/import.h"

namespace pelikor::wording {

// Names the file; says what became of it (never changed) where that matters.
[[nodiscard]] std::string CollectionErrorText(const collection::CollectionError& e);

// "cesta: zpráva od bajtu 12 nekončí bajtem F7".
[[nodiscard]] std::string BrokenFileText(const collection::BrokenFile& b);

// The counts on one line (kImportReport); bytes passed over and folders
// that could not be read are counted there only when there are any.
[[nodiscard]] std::string ImportCountsText(const collection::ImportReport& r);

// "cesta: složku nelze přečíst: přístup odepřen".
[[nodiscard]] std::string UnreadableFolderText(const collection::UnreadableFolder& f);

// An import's whole report as the companion and the window say it.
struct ImportSummary {
  std::vector<std::string> problems;  // each broken file and unreadable folder, with its reason
  std::string counts;                 // ImportCountsText
  std::string ending;                 // why it ended early (a refused change, a stop); empty: it did not
};
[[nodiscard]] ImportSummary ImportSummaryOf(const collection::ImportReport& r);
// The same as lines: the problems, the counts, the ending.
[[nodiscard]] std::vector<std::string> ImportSummaryLines(const collection::ImportReport& r);

}  // namespace pelikor::wording
