// The window's file actions over the backup files the companion writes and
// reads: open into the table as edits, save the table, compare with a file.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include "backup/backup_file.h"
#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "backup/undo_file.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "ui_library_window.h"
#include "wording/error_text.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

// Moves slots between backup files and the table. Reading goes through LoadFile, which turns
// either format into placed slots; opening, recovery and the last undo file push these onto the
// model as one edit, while comparing sets them beside the table. file_ is the file last opened or
// saved, and save_target_ is the path Save may write without a dialog, empty when file and table
// do not match as wholes. Both change here after a load or write has succeeded. The dialog methods
// pick a path, then call the matching file method.
QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// entries holds what fits into the table, messages what the .syx file held; the gap between them
// is what was cut off.
struct LoadedFile {
  std::vector<PlacedSlot> entries;
  int messages = 0;  // .syx: how many the file holds
  bool syx = false;
  // The table holds the file as it is: saving it back gives the same file.
  [[nodiscard]] bool whole(int first) const {
    // JSON entries carry their own positions. A .syx file has just an order: loaded from slot 0 it
    // is whole if its messages fit, and from slot 1 not even a short one is, as its messages have
    // shifted.
    return !syx || (first == 0 && messages <= kSlotCount);
  }
};

// The file's slots, or the Czech reason it cannot be had; a .syx file's
// messages go into the slots from first on.
Result<LoadedFile, QString> LoadFile(const QString& path, int first = 0) {
  const std::string name = path.toStdString();
  const auto reason = [&](const backup::BackupError& e) { return QString::fromStdString(wording::BackupErrorText(e, name)); };
  const auto format = backup::FormatOf(name);
  if (format == backup::BackupFormat::kUnknown)
    return Fail(UiText(wording::msg::kBadFileName, name));
  auto bytes = backup::ReadBackupFile(name);
  if (!bytes) return Fail(reason(bytes.error()));
  LoadedFile loaded;
  if (format == backup::BackupFormat::kJson) {
    auto doc = backup::DecodeJson(*bytes);
    if (!doc) return Fail(reason(doc.error()));
    for (const auto& e : doc->entries) loaded.entries.push_back({e.position, CellsOf(e.image)});
    return loaded;
  }
  auto messages = backup::DecodeSyx(*bytes);
  if (!messages) return Fail(reason(messages.error()));
  loaded.messages = static_cast<int>(messages->size());
  loaded.syx = true;
  // Five messages from first = kSlotCount - 2 give two entries, while loaded.messages stays 5 for
  // the overflow text. A .syx file brings no descriptions, hence the nullopt.
  for (int i = 0; first + i < kSlotCount && i < loaded.messages; ++i)
    loaded.entries.push_back({first + i, {std::nullopt, (*messages)[static_cast<std::size_t>(i)].bytes}});
  return loaded;
}

// A file dialog of Qt's own, the same in every desktop.
QString AskForFile(QWidget* owner, std::string_view title, QFileDialog::AcceptMode mode, const QString& near) {
  QFileDialog dialog(owner, UiText(title), near);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setNameFilters({UiText(text::kFilterJson), UiText(text::kFilterSyx)});
    // SaveFile picks the format by the file name, so the suffix added to a bare name decides what
    // is written; it has to follow the chosen filter.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
      dialog.setDefaultSuffix(filter.contains(QStringLiteral(".syx")) ? QStringLiteral("syx") : QStringLiteral("json"));
    });
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({UiText(text::kFilterBoth), UiText(text::kFilterJson), UiText(text::kFilterSyx)});
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

// XDG_STATE_HOME=/data/state gives /data/state/pelikor/obnova.json; unset, or set to a bare
// "state", it gives .local/state/pelikor/obnova.json under the home folder.
QString DefaultRecoveryFile() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // As XDG asks: a relative value is ignored.
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/pelikor/obnova.json");
}

// Keeps changed slots for OfferRecovery to read back. False means that the write failed; having
// nothing to write returns true and leaves the disk alone.
bool LibraryWindow::SaveRecovery() {
  std::vector<backup::BackupEntry> entries;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotRow& r = model_.row(p);
    // A JSON entry holds both fields: a change to a slot never read that left the other field unknown cannot go there.
    if (const SlotCells shown = Shown(r); Changed(r) && Known(shown))
      entries.push_back({p, {*shown.description, *shown.message}});
  }
  if (entries.empty()) return true;
  const std::string name = recovery_file_.toStdString();
  (void)QDir().mkpath(QFileInfo(recovery_file_).absolutePath());
  const auto saved = backup::SaveBackupFile(name, entries, greeting_.toStdString());
  if (!saved) {
    // The window is going away: standard error is the one place left to say it.
    std::fprintf(stderr, "pelikor-knihovna: %s\n", wording::BackupErrorText(saved.error(), name).c_str());
    return false;
  }
  return true;
}

// The changes are saved before the stop is requested, as the window may be gone afterwards. An
// empty recovery_file_ turns the saving off.
void LibraryWindow::QuitBySignal() {
  if (!recovery_file_.isEmpty()) (void)SaveRecovery();
  stop_.request_stop();
}

// Yes loads the file as one edit and then deletes it; No deletes it unread. A file that fails to
// load stays on disk.
void LibraryWindow::OfferRecovery() {
  if (recovery_file_.isEmpty() || !QFileInfo::exists(recovery_file_)) return;
  const bool take = QMessageBox::question(this, windowTitle(), UiText(text::kRecoveryQuestion),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  if (take) {
    auto loaded = LoadFile(recovery_file_);
    if (!loaded) {
      ShowError(loaded.error());  // kept: it may be read another time
      return;
    }
    auto changes = LoadSlots(model_.rows(), loaded->entries);
    model_.Push(UiText(text::kRecoveryEdit), std::move(changes));
    ShowInfo(UiText(text::kRecovered, loaded->entries.size()));
  }
  (void)QFile::remove(recovery_file_);
}

bool LibraryWindow::OpenFile(const QString& path) { return OpenFileAt(path, 0); }

bool LibraryWindow::OpenFileAt(const QString& path, int first) {
  if (transferring()) return false;
  // A value below 0 becomes 0 and one past the end becomes the last slot, so LoadFile has at least
  // one slot to fill.
  first = std::clamp(first, 0, kSlotCount - 1);
  auto loaded = LoadFile(path, first);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  auto changes = LoadSlots(model_.rows(), loaded->entries);
  // Counted now, because Push takes the vector over.
  const int changed = static_cast<int>(changes.size());
  const QString step = loaded->syx && first > 0 ? UiText(text::kSyxIntoSelected, FileName(path), first)
                                                : UiText(text::kOpenFile, FileName(path));
  model_.Push(step, std::move(changes));
  file_ = path;
  // A cut or shifted .syx leaves no save target: Save then asks for a name instead of overwriting
  // the file with a different table.
  save_target_ = loaded->whole(first) ? path : QString();
  // Has to follow Push, so that the table just after opening is the clean state. The other way
  // round, opening would count as an unsaved edit.
  undo_.setClean();
  RememberFile(path);
  const int count = static_cast<int>(loaded->entries.size());
  QString said = loaded->syx && first > 0 ? UiText(text::kOpenedAt, FileName(path), first, first + count - 1, changed)
                                          : UiText(text::kOpened, FileName(path), count, changed);
  if (loaded->syx && loaded->messages > count)
    said += ' ' + (first == 0 ? UiText(text::kSyxOverflow, loaded->messages)
                              : UiText(text::kSyxOverflowAt, loaded->messages, first, count));
  ShowInfo(said);
  ShowTitle();
  return true;
}

// Loads the newest undo file as an ordinary edit. Unlike OpenFileAt it leaves file_, save_target_
// and the clean mark as they were.
bool LibraryWindow::LoadLastUndo() {
  if (transferring()) return false;
  const std::string folder = backup::UndoFolder();
  const auto newest = backup::NewestUndoFile(folder);
  if (!newest) {
    ShowError(UiText(text::kNoUndoFile, folder));
    return false;
  }
  const QString path = QString::fromStdString(*newest);
  auto loaded = LoadFile(path);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  // The file stays what it is: Save does not go there.
  model_.Push(UiText(text::kUndoLastWrite), LoadSlots(model_.rows(), loaded->entries));
  ShowInfo(UiText(text::kUndoLoaded, FileName(path)));
  return true;
}

// Returns true only when the file was written. A bad name, nothing to save, a refusal or a failed
// write gives false and leaves file_, save_target_ and the clean mark alone.
bool LibraryWindow::SaveFile(const QString& path) {
  const std::string name = path.toStdString();
  const auto format = backup::FormatOf(name);
  if (format == backup::BackupFormat::kUnknown) {
    ShowError(UiText(wording::msg::kBadFileName, name));
    return false;
  }
  std::vector<backup::BackupEntry> entries;
  std::vector<int> left_out;
  int unknown = 0;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotCells shown = Shown(model_.row(p));
    if (Known(shown)) {
      entries.push_back({p, {*shown.description, *shown.message}});
    } else {
      ++unknown;
      left_out.push_back(p);
    }
  }
  if (entries.empty()) {
    ShowError(UiText(text::kNothingToSave));
    return false;
  }
  // A trial encoding, its bytes dropped, to learn which known slots a .syx cannot take before the
  // user is asked and the file written.
  if (format == backup::BackupFormat::kSyx)
    for (const int p : backup::EncodeSyx(entries).skipped) left_out.push_back(p);
  // Leaving slots out of a .syx shifts every message behind them: the
  // user says whether that is what the file should be.
  if (!left_out.empty()) {
    // The skipped slots were appended behind the unknown ones; the run search below needs
    // ascending order.
    std::sort(left_out.begin(), left_out.end());
    // Runs as ranges: a table never read leaves out 60-odd slots.
    QStringList positions;
    // For {3, 4, 5, 9}, j runs from index 0 to 2 and gives 3–5, then i = 3 stands alone and gives
    // 9.
    for (std::size_t i = 0; i < left_out.size();) {
      std::size_t j = i;
      while (j + 1 < left_out.size() && left_out[j + 1] == left_out[j] + 1) ++j;
      positions << (j == i ? QString::number(left_out[i])
                           : QStringLiteral("%1–%2").arg(left_out[i]).arg(left_out[j]));
      i = j + 1;
    }
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    UiText(text::kSaveLeavesOut, FileName(path), positions.join(QStringLiteral(", "))),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(UiText(text::kSaveLeavesOutWhy));
    // Enter alone must not write a file with slots missing.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
      ShowInfo(UiText(text::kNotSaved));
      return false;
    }
  }
  const auto saved = backup::SaveBackupFile(name, entries, greeting_.toStdString());
  if (!saved) {
    ShowError(QString::fromStdString(wording::BackupErrorText(saved.error(), name)));
    return false;
  }
  file_ = path;
  // A file written without some slots is not the table: Ctrl+S asks again.
  save_target_ = left_out.empty() ? path : QString();
  undo_.setClean();
  RememberFile(path);
  ShowTitle();
  QString said = UiText(text::kSaved, FileName(path), static_cast<int>(saved->written.size()));
  if (unknown > 0) said += ' ' + UiText(text::kSavedWithoutUnknown, unknown);
  // Unknown slots were never handed to the save; these are known ones it left out itself.
  if (!saved->skipped.empty()) {
    QStringList positions;
    for (const int p : saved->skipped) positions << QString::number(p);
    said += ' ' + UiText(text::kSavedWithoutIncomplete, positions.join(QStringLiteral(", ")));
  }
  ShowInfo(said);
  return true;
}

// Changes no slot and pushes no undo step: the file's entries are just set beside the table.
bool LibraryWindow::CompareWithFile(const QString& path) {
  auto loaded = LoadFile(path);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  const auto differences = CompareWith(model_.rows(), loaded->entries);
  int cells = 0, slots_differing = 0;
  // cells counts fields, slots_differing counts slots: one slot differing in both fields and
  // another in its message give 3 and 2.
  for (const FieldDifference& d : differences) {
    cells += int{d.description} + int{d.message};
    slots_differing += d.description || d.message;
  }
  // Moves the entries away, so the differences have to be worked out before it. It is set even
  // when nothing differs.
  model_.SetComparison(std::move(loaded->entries));
  UpdateActions();
  if (cells == 0)
    ShowInfo(UiText(text::kCompareSame, FileName(path)));
  else
    ShowInfo(UiText(text::kCompareDiffers, FileName(path), cells, slots_differing));
  return true;
}

void LibraryWindow::OpenWithDialog() {
  // Open, save and compare each have a folder key of their own; with no folder stored the dialog
  // starts from file_.
  const QString folder = DialogFolder("open");
  const QString path = AskForFile(this, text::kOpenTitle, QFileDialog::AcceptOpen, folder.isEmpty() ? file_ : folder);
  RememberDialogFolder("open", path);
  if (!path.isEmpty()) OpenFile(path);
}

// A file_ without a save target means the table is not that file as a whole, so the user is told
// why the dialog comes up.
void LibraryWindow::Save() {
  if (save_target_.isEmpty()) {
    if (!file_.isEmpty()) ShowInfo(UiText(text::kNotSaveTarget, FileName(file_)));
    SaveWithDialog();
  } else {
    SaveFile(save_target_);
  }
}

void LibraryWindow::SaveWithDialog() {
  const QString folder = DialogFolder("save");
  const QString path = AskForFile(this, text::kSaveTitle, QFileDialog::AcceptSave, folder.isEmpty() ? file_ : folder);
  RememberDialogFolder("save", path);
  if (!path.isEmpty()) SaveFile(path);
}

void LibraryWindow::OpenSyxAtWithDialog() {
  QFileDialog dialog(this, UiText(text::kOpenTitle), file_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({UiText(text::kFilterSyx)});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Read after the dialog closes. The first selected slot wins over the current one, and with
  // neither the file goes in from slot 0.
  const int current = ui_->table->CurrentPosition();
  const std::vector<int> selected = ui_->table->SelectedRows();
  OpenFileAt(dialog.selectedFiles().front(), selected.empty() ? std::max(current, 0) : selected.front());
}

void LibraryWindow::CompareWithDialog() {
  const QString folder = DialogFolder("compare");
  const QString path = AskForFile(this, text::kCompareTitle, QFileDialog::AcceptOpen, folder.isEmpty() ? file_ : folder);
  RememberDialogFolder("compare", path);
  if (!path.isEmpty()) CompareWithFile(path);
}

}  // namespace pelikor::knihovna
