#include "knihovna/collection_import.h"

#include <QMetaObject>
#include <QStringList>

#include "knihovna/collection_error_text.h"
#include "knihovna/display_text.h"
#include "wording/collection_text.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

QString ImportSummaryText(const collection::ImportReport& report) {
  QStringList said{UiText(wording::ImportCountsText(report))};
  for (const auto& b : report.broken) said << UiText(wording::BrokenFileText(b));
  // The files committed before the failure stay; the counts say which.
  if (report.failed) said << CollectionErrorText(*report.failed);
  if (report.stopped) said << UiText(wording::msg::kImportStopped);
  return said.join(QLatin1Char(' '));
}

bool ImportFaulted(const collection::ImportReport& report) {
  return !report.broken.empty() || report.failed.has_value();
}

ImportTicker::ImportTicker(QObject* receiver, std::function<void(const collection::ImportCounts&)> shown,
                           std::chrono::milliseconds interval)
    : receiver_(receiver), shown_(std::move(shown)), interval_(interval) {}

void ImportTicker::FileDone(const collection::ImportCounts& counts, const std::string&) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < interval_) return;
  last_ = now;
  QMetaObject::invokeMethod(receiver_, [shown = shown_, counts] { shown(counts); }, Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna
