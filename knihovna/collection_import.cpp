/*
 * Turns an import's progress and outcome into what the window shows: ImportTicker passes on counts
 * while files are read, and the final report yields its text and whether it counts as a fault.
 */
#include "knihovna/collection_import.h"

#include <QMetaObject>
#include <QStringList>

#include "knihovna/display_text.h"
#include "wording/collection_text.h"

namespace pelikor::knihovna {

QString ImportSummaryText(const collection::ImportReport& report) {
  // The counts lead: they are what was asked; the problems and the ending
  // follow as the companion words them.
  const wording::ImportSummary s = wording::ImportSummaryOf(report);
  QStringList said{UiText(s.counts)};
  for (const auto& p : s.problems) said << UiText(p);
  if (!s.ending.empty()) said << UiText(s.ending);
  return said.join(QLatin1Char(' '));
}

bool ImportFaulted(const collection::ImportReport& report) {
  return !report.broken.empty() || !report.unreadable.empty() || report.failed.has_value();
}

ImportTicker::ImportTicker(QObject* receiver, std::function<void(const collection::ImportCounts&)> shown,
                           std::chrono::milliseconds interval)
    : receiver_(receiver), shown_(std::move(shown)), interval_(interval) {}

void ImportTicker::FileDone(const collection::ImportCounts& counts, const std::string&) {
  const auto now = std::chrono::steady_clock::now();
  // Counts arriving too early are dropped, not delayed: at 100 ms, after one passed on at 0, that
  // at 40 is skipped and that at 120 goes out.
  if (now - last_ < interval_) return;
  last_ = now;
  // Callback and counts are copied, so the queued call needs nothing of the ticker.
  QMetaObject::invokeMethod(receiver_, [shown = shown_, counts] { shown(counts); }, Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna
