// The document controller's file actions over the backup files the
// companion writes and reads: open into the table as edits, save the table,
// compare with a file, the recovery file, the last write's undo.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include "backup/backup_file.h"
#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "backup/slot_file_load.h"
#include "backup/undo_file.h"
#include "core/cp1250.h"
#include "document/file_document.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/document_controller.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/transfer_controller.h"
#include "ui_library_window.h"
#include "wording/entry_text.h"
#include "wording/error_text.h"
#include "wording/escaped.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

namespace {

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// The file's slots through the one loader (backup/slot_file_load.h), or the
// Czech reason it cannot be had; a .syx file's messages go into the slots
// from first on. Refused entries come back with the good ones.
Result<backup::LoadedSlots, QString> LoadFile(const QString& path, int first = 0) {
  const std::string name = path.toStdString();
  if (backup::FormatOf(name) == backup::BackupFormat::kUnknown) return Fail(UiText(wording::msg::kBadFileName, name));
  auto loaded = backup::LoadSlotFile(name, first);
  if (!loaded) return Fail(QString::fromStdString(wording::BackupErrorText(loaded.error(), name)));
  return std::move(*loaded);
}

// The refused entries of a file, each by name, for the status line.
QString RefusedText(const QString& path, const backup::LoadedSlots& loaded) {
  QStringList said;
  for (const EntryRefusal& r : loaded.refused) said << QString::fromStdString(wording::EntryRefusalText(r));
  return UiText(text::kFileEntriesRefused, FileName(path), static_cast<int>(loaded.refused.size())) + ' ' +
         said.join(' ');
}

// Runs as ranges: a table never read leaves out 60-odd slots.
QString PositionsText(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end());
  QStringList out;
  for (std::size_t i = 0; i < positions.size();) {
    std::size_t j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    out << (j == i ? QString::number(positions[i]) : QStringLiteral("%1–%2").arg(positions[i]).arg(positions[j]));
    i = j + 1;
  }
  return out.join(QStringLiteral(", "));
}

// A file dialog of Qt's own, the same in every desktop.
QString AskForFile(QWidget* owner, std::string_view title, QFileDialog::AcceptMode mode, const QString& near) {
  QFileDialog dialog(owner, UiText(title), near);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setNameFilters({UiText(text::kFilterJson), UiText(text::kFilterSyx)});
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

DocumentController::DocumentController(Ui::LibraryWindow& ui, SlotTableModel& model, QUndoStack& undo,
                                       StatusLine& status, QMainWindow* window, TransferController& transfers)
    : WindowController(ui, status),
      model_(model),
      undo_(undo),
      window_(window),
      transfers_(transfers),
      recovery_file_(DefaultRecoveryFile()) {}

QString DefaultRecoveryFile() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // As XDG asks: a relative value is ignored.
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/pelikor/obnova.json");
}

bool DocumentController::SaveRecovery() {
  // Every unsaved edit, a slot whose other field is unknown too.
  const std::vector<PlacedSlot> edits = UnsavedEdits(model_.rows());
  if (edits.empty()) return true;
  const std::string name = recovery_file_.toStdString();
  (void)QDir().mkpath(QFileInfo(recovery_file_).absolutePath());
  auto text = backup::EncodeJsonCells(edits, transfers_.greeting().toStdString());
  std::optional<backup::BackupError> failed;
  if (!text)
    failed = text.error();
  else
    if (auto written = backup::WriteBackupFile(name, *text); !written) failed = written.error();
  if (failed) {
    // The window is going away: standard error is the one place left to say it.
    std::fprintf(stderr, "pelikor-knihovna: %s\n", wording::BackupErrorText(*failed, name).c_str());
    return false;
  }
  return true;
}

void DocumentController::OfferRecovery() {
  if (recovery_file_.isEmpty() || !QFileInfo::exists(recovery_file_)) return;
  const bool take = QMessageBox::question(window_, window_->windowTitle(), UiText(text::kRecoveryQuestion),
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

bool DocumentController::OpenFileAt(const QString& path, int first) {
  if (transfers_.transferring()) return false;
  first = std::clamp(first, 0, kSlotCount - 1);
  auto loaded = LoadFile(path, first);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  if (loaded->entries.empty() && !loaded->refused.empty()) {
    ShowError(RefusedText(path, *loaded));
    return false;
  }
  // As closing does: what is not saved is not dropped without a word.
  if (modified() && !AskBeforeClose(false)) return false;
  auto changes = LoadSlots(model_.rows(), loaded->entries);
  const int changed = static_cast<int>(changes.size());
  const bool syx = loaded->extent.format == backup::BackupFormat::kSyx;
  const QString step = syx && first > 0 ? UiText(text::kSyxIntoSelected, FileName(path), first)
                                        : UiText(text::kOpenFile, FileName(path));
  model_.Push(step, std::move(changes));
  const FileDocument opened = OpenedFile(path.toStdString(), *loaded);
  file_ = path;
  file_extent_ = opened.extent;
  file_device_ = Utf8ToCp1250(loaded->device).value_or(std::string());
  // A file the table does not hold whole is not saved back over.
  save_target_ = opened.partial ? QString() : path;
  undo_.setClean();
  RememberFile(path);
  const int count = static_cast<int>(loaded->entries.size());
  QString said = syx && first > 0 ? UiText(text::kOpenedAt, FileName(path), first, first + count - 1, changed)
                                  : UiText(text::kOpened, FileName(path), count, changed);
  if (loaded->past_end > 0)
    said += ' ' + (first == 0 ? UiText(text::kSyxOverflow, loaded->extent.messages)
                              : UiText(text::kSyxOverflowAt, loaded->extent.messages, first,
                                       loaded->extent.messages - loaded->past_end));
  if (!loaded->refused.empty()) {
    ShowError(said + ' ' + RefusedText(path, *loaded));
  } else {
    ShowInfo(said);
  }
  ShowTitle();
  return true;
}

bool DocumentController::LoadLastUndo() {
  if (transfers_.transferring()) return false;
  const std::string folder = backup::UndoFolder();
  const std::string port = transfers_.port().toStdString();
  // The companion's undo chooses the same way: that port's newest, by the time inside.
  const auto newest = backup::NewestUndoFileFor(folder, port);
  if (!newest) {
    if (newest.error().other_ports == 0)
      ShowError(UiText(text::kNoUndoFile, folder));
    else
      ShowError(UiText(text::kNoUndoFileForPort, folder, wording::EscapedText(port), newest.error().other_ports));
    return false;
  }
  const QString path = QString::fromStdString(newest->path);
  // Another device may answer on the port now; its slots are not this one's to put back.
  const std::string greeting = transfers_.greeting().toStdString();
  if (!backup::UndoOfDevice(newest->info.device, greeting)) {
    ShowError(UiText(text::kUndoOtherDevice, FileName(path), wording::EscapedText(newest->info.device),
                     wording::EscapedText(port), wording::EscapedText(Cp1250ToUtf8ForDisplay(greeting))));
    return false;
  }
  auto loaded = LoadFile(path);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  // The file stays what it is: Save does not go there.
  model_.Push(UiText(text::kUndoLastWrite), LoadSlots(model_.rows(), loaded->entries));
  QString said = UiText(text::kUndoLoaded, FileName(path));
  if (newest->by_name) said += ' ' + UiText(text::kUndoChosenByName);
  ShowInfo(said);
  return true;
}

bool DocumentController::SaveFile(const QString& path) {
  const auto format = backup::FormatOf(path.toStdString());
  if (format == backup::BackupFormat::kUnknown) {
    ShowError(UiText(wording::msg::kBadFileName, path.toStdString()));
    return false;
  }
  // What the user chose: the selected slots, or (one row or none selected) every slot as far as known.
  std::vector<int> positions = ui_->table->SelectedRows();
  if (positions.size() < 2) {
    positions.clear();
    for (int p = 0; p < kSlotCount; ++p) positions.push_back(p);
  }
  std::sort(positions.begin(), positions.end());
  return WriteSlotFile(path, PlanSaveAs(model_.rows(), positions, format), false);
}

bool DocumentController::WriteSlotFile(const QString& path, const SavePlan& plan, bool own_file) {
  const std::string name = path.toStdString();
  if (plan.entries.empty()) {
    ShowError(UiText(text::kNothingToSave));
    return false;
  }
  // The file's own slots must all go back: leaving one out would lose it.
  // In a .syx, one left out between others shifts every message behind it.
  std::vector<int> asked;
  const bool syx = plan.format == backup::BackupFormat::kSyx;
  for (const int p : plan.left_out)
    if (own_file || (syx && p > plan.entries.front().position && p < plan.entries.back().position)) asked.push_back(p);
  if (!asked.empty()) {
    QMessageBox box(QMessageBox::Question, window_->windowTitle(),
                    UiText(text::kSaveLeavesOut, FileName(path), PositionsText(asked)),
                    QMessageBox::Yes | QMessageBox::No, window_);
    box.setInformativeText(UiText(text::kSaveLeavesOutWhy));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
      ShowInfo(UiText(text::kNotSaved));
      return false;
    }
  }
  if (!plan.descriptions_lost.empty()) {
    QMessageBox box(QMessageBox::Warning, window_->windowTitle(),
                    UiText(text::kSyxDropsDescriptions, FileName(path), PositionsText(plan.descriptions_lost)),
                    QMessageBox::NoButton, window_);
    QPushButton* json = box.addButton(UiText(text::kSaveAsJsonInstead), QMessageBox::AcceptRole);
    QPushButton* anyway = box.addButton(UiText(text::kSaveWithoutDescriptions), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(UiText(text::kCloseCancel), QMessageBox::RejectRole);
    box.setDefaultButton(json);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == json) {
      const QFileInfo info(path);
      const QString suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
      const QString chosen = AskForFile(window_, text::kSaveTitle, QFileDialog::AcceptSave, suggested);
      if (chosen.isEmpty()) {
        ShowInfo(UiText(text::kNotSaved));
        return false;
      }
      return SaveFile(chosen);
    }
    if (box.clickedButton() != anyway) {
      ShowInfo(UiText(text::kNotSaved));
      return false;
    }
  }
  std::vector<backup::BackupEntry> entries;
  for (const PlacedSlot& s : plan.entries)
    entries.push_back({s.position, {s.cells.description.value_or(std::string(kDescriptionLength, ' ')), *s.cells.message}});
  // Offline no device stands behind the table: the file keeps naming the
  // device its slots came from, rather than none.
  const std::string greeting = transfers_.connected() ? transfers_.greeting().toStdString() : file_device_;
  const auto saved = backup::SaveBackupFile(name, entries, greeting);
  if (!saved) {
    ShowError(QString::fromStdString(wording::BackupErrorText(saved.error(), name)));
    return false;
  }
  const auto extent = ExtentAfter(plan);
  file_ = path;
  file_extent_ = extent.value_or(backup::FileExtent{});
  file_device_ = greeting;
  // A file that is not the table's run of slots (a .syx of scattered ones) is not saved back over unasked.
  save_target_ = extent ? path : QString();
  undo_.setClean();
  RememberFile(path);
  ShowTitle();
  QString said = UiText(text::kSaved, FileName(path), static_cast<int>(saved->written.size()));
  std::vector<int> unknown, incomplete;
  for (const int p : plan.left_out) (Shown(model_.row(p)).message ? incomplete : unknown).push_back(p);
  if (!unknown.empty()) said += ' ' + UiText(text::kSavedWithoutUnknown, PositionsText(unknown));
  if (!incomplete.empty()) said += ' ' + UiText(text::kSavedWithoutIncomplete, PositionsText(incomplete));
  ShowInfo(said);
  return true;
}

bool DocumentController::CompareWithFile(const QString& path) {
  auto loaded = LoadFile(path);
  if (!loaded) {
    ShowError(loaded.error());
    return false;
  }
  const auto differences = CompareWith(model_.rows(), loaded->entries);
  int cells = 0, slots_differing = 0;
  for (const FieldDifference& d : differences) {
    cells += int{d.description} + int{d.message};
    slots_differing += d.description || d.message;
  }
  model_.SetComparison(std::move(loaded->entries));
  UpdateActions();
  if (cells == 0)
    ShowInfo(UiText(text::kCompareSame, FileName(path)));
  else
    ShowInfo(UiText(text::kCompareDiffers, FileName(path), cells, slots_differing));
  return true;
}

void DocumentController::OpenWithDialog() {
  const QString folder = DialogFolder("open");
  const QString path = AskForFile(window_, text::kOpenTitle, QFileDialog::AcceptOpen, folder.isEmpty() ? file_ : folder);
  RememberDialogFolder("open", path);
  if (!path.isEmpty()) OpenFile(path);
}

void DocumentController::Save() {
  if (save_target_.isEmpty()) {
    if (!file_.isEmpty()) ShowInfo(UiText(text::kNotSaveTarget, FileName(file_)));
    SaveWithDialog();
  } else {
    (void)WriteSlotFile(save_target_, PlanSaveToFile(model_.rows(), file_extent_), true);
  }
}

QString DocumentController::SaveAsProposal() const {
  // The file in the table, by its name: Save As is most often a copy beside it.
  if (!file_.isEmpty()) return file_;
  return DialogFolder("save");
}

void DocumentController::SaveWithDialog() {
  const QString path = AskForFile(window_, text::kSaveTitle, QFileDialog::AcceptSave, SaveAsProposal());
  RememberDialogFolder("save", path);
  if (!path.isEmpty()) SaveFile(path);
}

void DocumentController::OpenSyxAtWithDialog() {
  QFileDialog dialog(window_, UiText(text::kOpenTitle), file_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({UiText(text::kFilterSyx)});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const int current = ui_->table->CurrentPosition();
  const std::vector<int> selected = ui_->table->SelectedRows();
  OpenFileAt(dialog.selectedFiles().front(), selected.empty() ? std::max(current, 0) : selected.front());
}

void DocumentController::CompareWithDialog() {
  const QString folder = DialogFolder("compare");
  const QString path = AskForFile(window_, text::kCompareTitle, QFileDialog::AcceptOpen, folder.isEmpty() ? file_ : folder);
  RememberDialogFolder("compare", path);
  if (!path.isEmpty()) CompareWithFile(path);
}

}  // namespace pelikor::knihovna
