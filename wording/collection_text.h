#pragma once
// The Czech wording of the collection's failures and of an import's report,
// for the companion and the library window alike.

#include <string>

#include "collection/collection.h"
#include "collection/import.h"

namespace pelikor::wording {

// Names the file; says what became of it (never changed) where that matters.
[[nodiscard]] std::string CollectionErrorText(const collection::CollectionError& e);

// "cesta: zpráva od bajtu 12 nekončí bajtem F7".
[[nodiscard]] std::string BrokenFileText(const collection::BrokenFile& b);

// The counts on one line (kImportReport).
[[nodiscard]] std::string ImportCountsText(const collection::ImportReport& r);

}  // namespace pelikor::wording
