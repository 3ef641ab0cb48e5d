#pragma once
// The window's import into the collection (collection/import.h): what it
// says once done, and its progress carried from the collection's thread to
// the window's.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

#include "collection/import.h"

namespace pelikor::knihovna {

// The summary the companion's collection import gives (the counts, each
// file or folder that could not be read, why it ended early), on one line.
[[nodiscard]] QString ImportSummaryText(const collection::ImportReport& report);
// Whether the summary reports a fault (a file or folder not read, the collection failing).
[[nodiscard]] bool ImportFaulted(const collection::ImportReport& report);

// Told each file on the collection's thread; calls shown(counts) on
// receiver's thread with the newest counts, at most once per interval (a
// tree of many small files would flood the window otherwise). receiver
// outlives the import (the panel ends its collection's thread before it
// goes); a call still queued for it when it goes is dropped.
class ImportTicker final : public collection::ImportProgress {
 public:
  ImportTicker(QObject* receiver, std::function<void(const collection::ImportCounts&)> shown,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  void FileDone(const collection::ImportCounts& counts, const std::string& path) override;

 private:
  QObject* receiver_;
  std::function<void(const collection::ImportCounts&)> shown_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace pelikor::knihovna
