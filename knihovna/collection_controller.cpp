// The window's side of the collection: the Sbírka panel docked beside the
// table, messages dragged from it onto slot rows as edits, the sets of the
// File menu (saved from the table, opened into it as edits, compared with
// it), the choice of the collection file (kept in the settings), and
// sending the panel's messages to MIDI.

#include "knihovna/collection_controller.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <variant>

#include "knihovna/collection_api.h"
#include "knihovna/collection_error_text.h"
#include "knihovna/collection_panel.h"
#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/midi_controller.h"
#include "document/slot_edits.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/status_line.h"
#include "knihovna/transfer_controller.h"
#include "slots/entry_gate.h"
#include "slots/slot_text_codec.h"
#include "wording/entry_text.h"
#include "ui_collection_panel.h"
#include "ui_library_window.h"

namespace pelikor::knihovna {

namespace {

// Read by DefaultCollectionFile and written once a collection has opened, so both must use this
// one key; under a changed key the file remembered until then is no longer found.
constexpr char kFileKey[] = "collection/file";

using SetNames = Result<std::vector<collection::SetSummary>, collection::CollectionError>;
using SetFound = Result<collection::SlotSet, collection::CollectionError>;

// A job gets a null collection while none is open. This gives that case the error type of the
// collection's own failures, so that each done callback has a single error branch.
collection::CollectionError NotOpen(const QString& path) {
  return {collection::CollectionErrc::kCannotOpen, path.toStdString(), "", 0};
}

}  // namespace

// The remembered path is taken without looking whether the file still exists, since opening
// creates a missing one.
QString DefaultCollectionFile() {
  const QString remembered = QSettings().value(kFileKey).toString();
  if (!remembered.isEmpty()) return remembered;
  return QString::fromStdString(collection::DefaultCollectionPath());
}

bool CollectionController::transferring() const { return transfers_.transferring(); }

// Must run before anything that uses collection_, which is null until the first line here. The
// panel is made first because its controls own the actions that go into the menus below.
void CollectionController::SetUp() {
  collection_ = new CollectionPanel(&undo_, window_);
  collection_->setObjectName(QStringLiteral("collectionPanel"));
  window_->addDockWidget(Qt::RightDockWidgetArea, collection_);
  // Wide enough for its four columns beside the table: once the window has
  // its size (the settings may give it one after this).
  QTimer::singleShot(0, this, [this] {
    window_->resizeDocks({collection_}, {window_->fontMetrics().horizontalAdvance(QString(80, QChar('x')))},
                         Qt::Horizontal);
  });
  Ui::CollectionPanel& panel = collection_->controls();
  QMenu* file = ui_->menuFile;
  // Each insertion lands directly above Quit, so the order of the calls is the order in the menu:
  // the three set actions, a separator, the choice of the file, a separator, Quit.
  file->insertActions(ui_->actionQuit, {panel.actionSaveSet, panel.actionOpenSet, panel.actionCompareSet});
  file->insertSeparator(ui_->actionQuit);
  file->insertAction(ui_->actionQuit, panel.actionChooseFile);
  file->insertSeparator(ui_->actionQuit);
  // The dock's own checkable action. The same object goes into both menus, so its check mark
  // agrees with the panel's visibility in each.
  QAction* show_panel = collection_->toggleViewAction();
  show_panel->setText(UiText(text::kCollShowPanel));
  ui_->menuEdit->addSeparator();
  ui_->menuEdit->addAction(panel.actionFind);
  ui_->menuEdit->addAction(show_panel);
  window_->addAction(panel.actionFind);  // its shortcut works wherever the keyboard is
  ui_->menuCollection->addActions({panel.actionImport, panel.actionStopImport});
  ui_->menuCollection->addSeparator();
  ui_->menuCollection->addActions({panel.actionFind, show_panel});

  connect(panel.actionSaveSet, &QAction::triggered, this, &CollectionController::SaveSetWithDialog);
  connect(panel.actionOpenSet, &QAction::triggered, this, [this] { ChooseSet(&CollectionController::OpenSet); });
  connect(panel.actionCompareSet, &QAction::triggered, this, [this] { ChooseSet(&CollectionController::CompareWithSet); });
  connect(panel.actionChooseFile, &QAction::triggered, this, &CollectionController::ChooseCollectionFile);
  connect(ui_->table, &SlotTableView::MessagesDropped, this, &CollectionController::DropMessages);
  connect(collection_, &CollectionPanel::Said, this, [this](const QString& said, bool error) {
    if (error)
      ShowError(said);
    else
      ShowInfo(said);
  });
  // Stored only after a successful open, so a file that failed to open never replaces the
  // remembered one.
  connect(collection_, &CollectionPanel::CollectionOpened, this, [](const QString& path, bool) {
    QSettings().setValue(kFileKey, path);
  });
  connect(collection_, &CollectionPanel::SelectionChanged, this, [this] { UpdateActions(); });
  // The keyboard's way of a drag: into the first selected slot.
  connect(collection_, &CollectionPanel::PutRequested, this, [this](const std::vector<DraggedMessage>& messages) {
    // Only the first selected row counts; the rest do not limit how many slots are filled. With
    // rows 5 and 6 selected, four messages go to slots 5 to 8.
    const std::vector<int> selected = ui_->table->SelectedRows();
    if (selected.empty())
      ShowError(UiText(text::kNothingSelected));
    else
      DropMessages(selected.front(), messages);
  });
}

void CollectionController::OpenStartCollection() { collection_->OpenCollection(DefaultCollectionFile()); }

void CollectionController::OpenCollectionFile(const QString& path) { collection_->OpenCollection(path); }

void CollectionController::ChooseCollectionFile() {
  QFileDialog dialog(window_, UiText(text::kCollChooseTitle), QFileInfo(collection_->requestedPath()).absolutePath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Choosing an existing file here opens it and does not replace it, so the overwrite question of
  // a save dialog would mislead.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // a new file may be named
  dialog.setNameFilter(UiText(text::kCollFilter));
  // Added to a name typed without a suffix: "moje" becomes "moje.sqlite".
  dialog.setDefaultSuffix(QStringLiteral("sqlite"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenCollectionFile(dialog.selectedFiles().front());
}

// Checks all messages first, collecting changes and refusals, and only then touches the model, so
// that the whole drop is one undo step. target must be a slot position, 0-63. While a transfer
// runs the drop is ignored without a word.
void CollectionController::DropMessages(int target, const std::vector<DraggedMessage>& messages) {
  if (transferring() || messages.empty()) return;
  // Each message keeps its place (target + its index), so that a refused
  // one leaves its slot as it was rather than moving the rest up.
  const int reached = std::min(static_cast<int>(messages.size()), kSlotCount - target);
  std::vector<SlotChange> changes;
  std::vector<Message> used;
  QStringList refused, names_kept;
  // Runs over the messages that still fit: five messages dropped on slot 62 give reached = 2, for
  // slots 62 and 63.
  for (int i = 0; i < reached; ++i) {
    const DraggedMessage& m = messages[static_cast<std::size_t>(i)];
    const int position = target + i;
    auto message = GateMessage(m.bytes);
    if (!message) {
      refused << UiText(wording::EntryRefusalText(Placed(message.error(), position)));
      continue;
    }
    // The description starts empty, which leaves the slot's own in place; it is filled in only
    // when the name passes its gate.
    SlotCells fields{std::nullopt, *message};
    // A name that cannot be a description is not blanked nor cut: the slot
    // keeps its description, and the status line says why.
    if (auto description = GateDescriptionCp1250(m.name))
      fields.description = *description;
    else
      names_kept << UiText(wording::EntryRefusalText(Placed(description.error(), position)));
    // The model's rows are still those from before the drop, as nothing is pushed inside the loop.
    // That is enough, because each message has a position of its own.
    for (SlotChange& c : SetFields(model_.rows(), position, fields)) changes.push_back(std::move(c));
    used.push_back(*message);
  }
  const int placed = static_cast<int>(used.size());
  // With every message refused there is no undo step, no mark of use and no new selection. The
  // selection takes reached, not placed, so that it spans refused slots too: three messages on
  // slot 10 with the second refused change slots 10 and 12, but rows 10 to 12 are selected.
  if (placed > 0) {
    collection_->MarkUsed(used);
    model_.Push(UiText(text::kCollDropEdit, target), std::move(changes));
    ui_->table->SelectRowRange(target, reached);
  }
  QString said = placed > 0 ? UiText(text::kCollDropped, target, placed) : UiText(text::kCollDropNone);
  if (reached < static_cast<int>(messages.size())) said += ' ' + UiText(text::kCollDropCut, placed);
  if (!refused.isEmpty())
    said += ' ' + UiText(text::kCollDropRefused, static_cast<int>(refused.size())) + ' ' + refused.join(' ');
  if (!names_kept.isEmpty())
    said += ' ' + UiText(text::kCollDropNameKept, static_cast<int>(names_kept.size())) + ' ' + names_kept.join(' ');
  // Messages cut off past the last slot do not alone make this an error; a refused message or a
  // kept description does.
  if (refused.isEmpty() && names_kept.isEmpty() && placed > 0)
    ShowInfo(said);
  else
    ShowError(said);
}

// Works in two steps: the names are read on the collection's thread, then the dialogs run in the
// callback on the window's thread, and SaveAsSet queues the saving as a job of its own.
void CollectionController::SaveSetWithDialog() {
  // The path is copied here because the job runs on the collection's thread and may not read the
  // link's fields there. The other jobs below do the same.
  collection_->link().Run(
      [path = collection_->link().path()](collection::Collection* c) -> SetNames {
        if (!c) return Fail(NotOpen(path));
        return c->Sets();
      },
      [this](SetNames sets) {
        if (!sets) {
          ShowError(CollectionErrorText(sets.error()));
          return;
        }
        QStringList names;
        for (const auto& s : *sets) names << QString::fromStdString(s.name);
        bool ok = false;
        // The list is editable, so a new name can be typed or an old one picked for replacing.
        // Trimming comes before the test for an existing name, so stray spaces do not make a
        // second set.
        const QString name =
            QInputDialog::getItem(window_, UiText(text::kCollTitle), UiText(text::kCollSetNameQuestion), names, 0, true, &ok)
                .trimmed();
        if (!ok || name.isEmpty()) return;
        if (names.contains(name) &&
            QMessageBox::question(window_, window_->windowTitle(), UiText(text::kCollSetReplace, name),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
          return;
        SaveAsSet(name);
      });
}

// True means only that the save was queued; whether it succeeded is said later in the status line.
bool CollectionController::SaveAsSet(const QString& name) {
  if (!collection_->writable()) {
    ShowError(collection_->messageText().isEmpty() ? UiText(text::kCollNotOpen) : collection_->messageText());
    return false;
  }
  // Images carry no position, their order is the position. Leaving out an unknown slot would move
  // all later ones down, so one unknown slot is enough to refuse the whole save.
  std::vector<SlotImage> images;
  int unknown = 0;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotCells shown = Shown(model_.row(p));
    if (Known(shown))
      images.push_back({*shown.description, *shown.message});
    else
      ++unknown;
  }
  if (unknown > 0) {
    ShowError(UiText(text::kCollSetUnknown, unknown));
    return false;
  }
  using Saved = Result<void, collection::CollectionError>;
  // The images are copied into the job, so table edits made while it waits do not change what is
  // saved.
  collection_->link().Run(
      [name = name.toStdString(), images, path = collection_->link().path()](collection::Collection* c) -> Saved {
        if (!c) return Fail(NotOpen(path));
        return c->SaveSet(name, images);
      },
      [this, name](Saved saved) {
        if (!saved)
          ShowError(CollectionErrorText(saved.error()));
        else
          ShowInfo(UiText(text::kCollSetSaved, name));
      });
  return true;
}

// Serves both opening and comparing: then is the member called with the chosen name, and it
// fetches the set in a further job. Cancelling calls nothing.
void CollectionController::ChooseSet(void (CollectionController::*then)(const QString&)) {
  collection_->link().Run(
      [path = collection_->link().path()](collection::Collection* c) -> SetNames {
        if (!c) return Fail(NotOpen(path));
        return c->Sets();
      },
      [this, then](SetNames sets) {
        if (!sets) {
          ShowError(CollectionErrorText(sets.error()));
          return;
        }
        if (sets->empty()) {
          ShowError(UiText(text::kCollNoSets, collection_->link().path()));
          return;
        }
        QStringList names;
        for (const auto& s : *sets) names << QString::fromStdString(s.name);
        bool ok = false;
        const QString name =
            QInputDialog::getItem(window_, UiText(text::kCollTitle), UiText(text::kCollSetChoice), names, 0, false, &ok);
        if (ok && !name.isEmpty()) (this->*then)(name);
      });
}

// Returns before then has run; then is called later on the window's thread, and not at all when
// the set cannot be read. It must therefore hold its own copies of what it needs, and may use the
// set only during the call.
void CollectionController::WithSet(const QString& name, std::function<void(const collection::SlotSet&)> then) {
  collection_->link().Run(
      [name = name.toStdString(), path = collection_->link().path()](collection::Collection* c) -> SetFound {
        if (!c) return Fail(NotOpen(path));
        return c->GetSet(name);
      },
      [this, then = std::move(then)](SetFound set) {
        if (!set) {
          ShowError(CollectionErrorText(set.error()));
          return;
        }
        then(*set);
      });
}

void CollectionController::OpenSet(const QString& name) {
  WithSet(name, [this, name](const collection::SlotSet& set) {
    // Tested here and not before the request, because a transfer may have begun while the set was
    // being read.
    if (transferring()) return;
    auto changes = LoadSlots(model_.rows(), SetSlots(set));
    // Counted before the changes are moved away into the edit.
    const int changed = static_cast<int>(changes.size());
    model_.Push(UiText(text::kCollSetEdit, name), std::move(changes));
    ShowInfo(UiText(text::kCollSetOpened, name, changed));
    emit SetApplied();
  });
}

// Sets marks and leaves the slots' contents alone, so unlike OpenSet it does not ask about a
// running transfer.
void CollectionController::CompareWithSet(const QString& name) {
  WithSet(name, [this, name](const collection::SlotSet& set) {
    auto placed = SetSlots(set);
    const auto differences = CompareWith(model_.rows(), placed);
    int cells = 0, slots_differing = 0;
    for (const FieldDifference& d : differences) {
      // A slot differing in both description and message adds 2 cells but 1 slot; with another
      // differing in its message alone, the totals are 3 cells and 2 slots.
      cells += int{d.description} + int{d.message};
      slots_differing += d.description || d.message;
    }
    // The marks follow later edits, as for a file.
    model_.SetComparison(std::move(placed), SlotTableModel::Compared::kSet);
    UpdateActions();
    if (cells == 0)
      ShowInfo(UiText(text::kCollSetSame, name));
    else
      ShowInfo(UiText(text::kCollSetDiffers, name, cells, slots_differing));
    emit SetApplied();
  });
}

// May be asked before SetUp has made the panel, hence the null test here and in HasSelection.
bool CollectionController::HasFocus() const { return collection_ && collection_->hasFocusWithin(); }

bool CollectionController::HasSelection() const {
  return collection_ && !collection_->controls().list->SelectedRows().empty();
}

void CollectionController::SendCollectionMessages() {
  const auto chosen = collection_->SelectedEntries();
  if (chosen.empty()) {
    ShowError(UiText(text::kCollNothingSelected));
    return;
  }
  if (!midi_.OutputChosen()) return;
  ShowInfo(UiText(text::kCollMidiSending, static_cast<int>(chosen.size()), QString::fromStdString(midi_.output())));
  // Position -1: a message of the collection, said as such once sent.
  std::vector<OutgoingMessage> batch;
  // A second copy of the bytes, since the batch is moved into the sending before the messages are
  // marked as used.
  std::vector<Message> used;
  for (const auto& e : chosen) {
    batch.push_back({-1, e.bytes});
    used.push_back(e.bytes);
  }
  midi_.SendAsSaid(std::move(batch));
  collection_->MarkUsed(used);
}

}  // namespace pelikor::knihovna
