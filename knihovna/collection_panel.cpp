/*
 * Drives a dock that searches one collection of SysEx messages and changes it by renaming,
 * tagging, removing, adding slots and importing. Widgets are touched in the panel's own methods
 * and in the last function given to link_.Run, while the first one does the collection work on
 * copies of what it needs. Renames, tag edits and removals pass through Change and RunStep, which
 * write first, then push the undo command and search again. search_number_ tells fresh results
 * from stale ones, and import_stop_ is both the stop flag and the mark of a running import.
 */
#include "knihovna/collection_panel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QUndoStack>

#include <algorithm>

#include "knihovna/collection_error_text.h"
#include "knihovna/collection_import.h"
#include "knihovna/collection_search.h"
#include "knihovna/collection_texts.h"
#include "knihovna/collection_undo.h"
#include "knihovna/display_text.h"
#include "knihovna/import_chooser.h"
#include "knihovna/mark_colours.h"
#include "collection/import.h"
#include "document/slot_row.h"
#include "midi/sysex_check.h"
#include "slots/slot_address.h"
#include "ui_collection_panel.h"

namespace pelikor::knihovna {

namespace {

// At most this many rows are listed; a search narrows them.
constexpr int kShownAtMost = 2000;
// Where Importovat… opened last.
constexpr char kImportFolderKey[] = "collection/importFolder";

using Status = Result<void, collection::CollectionError>;

collection::CollectionError NotOpen(const QString& path) {
  return {collection::CollectionErrc::kCannotOpen, path.toStdString(), "", 0};
}

// Carries what an undone removal needs to put the message back. The id is not part of it, so code
// that runs later finds messages by their bytes.
collection::NewMessage AsNew(const collection::Entry& e) { return {e.bytes, e.name, e.tags, e.note, e.origin}; }

// The id of the message with these bytes, kNotFound when none is kept.
Result<std::int64_t, collection::CollectionError> IdOf(collection::Collection& c, const Message& bytes) {
  auto id = c.IdOf(bytes);
  if (!id) return Fail(id.error());
  // Two layers: the outer result says whether the lookup worked, the inner one whether it found
  // anything. Callers get both cases as an error.
  if (!*id) return Fail(collection::CollectionError{collection::CollectionErrc::kNotFound, c.path(), "", 0});
  return **id;
}

// Each of the steps, as one transaction.
Status InOne(collection::Collection& c, const std::function<Status()>& steps) {
  // A failed Begin returns without a rollback, as no step has run yet. When a step fails, its own
  // error is what the caller gets, and the steps before it are undone.
  if (auto e = c.Begin(); !e) return e;
  if (auto e = steps(); !e) {
    c.Rollback();
    return e;
  }
  return c.Commit();
}

// Ids are looked up on each run, because the same step may run again as an undo or redo long after
// it was made. A message that is gone meanwhile fails the lookup and with it the whole batch, so
// either all are removed or none.
Status RemoveAll(collection::Collection& c, const std::vector<Message>& all) {
  return InOne(c, [&]() -> Status {
    for (const Message& bytes : all) {
      auto id = IdOf(c, bytes);
      if (!id) return Fail(id.error());
      if (auto e = c.Remove(*id); !e) return e;
    }
    return {};
  });
}

// Only a failed Add ends the batch; whether a message was new is not looked at here, unlike in
// AddSlots.
Status AddAll(collection::Collection& c, const std::vector<collection::NewMessage>& all) {
  return InOne(c, [&]() -> Status {
    for (const auto& m : all)
      if (auto added = c.Add(m); !added) return Fail(added.error());
    return {};
  });
}

// A slot's description as a name: without the padding, a control byte (a
// device may hold one) as a space.
std::string NameOf(std::string description) {
  for (char& ch : description)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  // For "Lead" and 12 spaces the last other character is at 3, so erasing starts at 4. With
  // nothing but spaces the search gives npos, and npos + 1 wraps to 0, which leaves an empty name.
  description.erase(description.find_last_not_of(' ') + 1);
  return description;
}

}  // namespace

CollectionPanel::CollectionPanel(QUndoStack* undo, QWidget* parent)
    : QDockWidget(parent), ui_(std::make_unique<Ui::CollectionPanel>()), undo_(undo) {
  ui_->setupUi(this);
  ui_->list->setModel(&model_);
  QHeaderView* header = ui_->list->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Widths are counted in letters of the panel's font, so the columns suit its size at the time of
  // construction.
  header->resizeSection(CollectionModel::kName, fontMetrics().horizontalAdvance(QString(20, QChar('x'))));
  header->resizeSection(CollectionModel::kTags, fontMetrics().horizontalAdvance(QString(14, QChar('x'))));
  header->resizeSection(CollectionModel::kMeaning, fontMetrics().horizontalAdvance(QString(20, QChar('x'))));
  ui_->list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  ui_->list->addAction(ui_->actionRemove);
  ui_->list->setContextMenuPolicy(Qt::ActionsContextMenu);

  typing_.setSingleShot(true);
  typing_.setInterval(150);
  connect(&typing_, &QTimer::timeout, this, &CollectionPanel::Search);
  // Each keystroke restarts the timer, so the search runs 150 ms after the last one. Typing also
  // gives up an import's summary, so that the next result may replace it.
  connect(ui_->searchEdit, &QLineEdit::textChanged, this, [this] {
    summary_shown_ = false;
    typing_.start();
  });
  // Enter does not wait for the pause; Search stops the timer itself, so the same text is not
  // searched twice.
  connect(ui_->searchEdit, &QLineEdit::returnPressed, this, &CollectionPanel::Search);
  connect(ui_->actionFind, &QAction::triggered, this, &CollectionPanel::FocusSearch);
  connect(ui_->actionRemove, &QAction::triggered, this, &CollectionPanel::RemoveSelected);
  connect(ui_->list, &CollectionView::DeleteRequested, ui_->actionRemove, &QAction::trigger);
  connect(ui_->list, &CollectionView::PutRequested, this, [this] {
    std::vector<DraggedMessage> messages;
    for (const auto& e : SelectedEntries()) messages.push_back({e.bytes, e.name});
    if (messages.empty())
      Show(UiText(text::kCollNothingSelected), true);
    else
      emit PutRequested(messages);
  });
  connect(ui_->list, &CollectionView::SlotsDropped, this, &CollectionPanel::AddSlots);
  connect(ui_->list, &CollectionView::FilesDropped, this, &CollectionPanel::ImportFiles);
  connect(ui_->list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CollectionPanel::SelectionChanged);
  connect(&model_, &CollectionModel::RenameRequested, this, &CollectionPanel::Rename);
  connect(&model_, &CollectionModel::TagsRequested, this, &CollectionPanel::Retag);
  connect(&model_, &CollectionModel::EntryRefused, this, [this](const QString& why) {
    Show(why, true);
    emit Said(why, true);
  });
  ui_->importBar->hide();
  ui_->importStop->setDefaultAction(ui_->actionStopImport);
  connect(ui_->actionImport, &QAction::triggered, this, &CollectionPanel::ChooseImport);
  connect(ui_->actionStopImport, &QAction::triggered, this, &CollectionPanel::StopImport);
  // Another program's import comes as many writes: one search once they pause.
  changed_.setSingleShot(true);
  changed_.setInterval(300);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &CollectionPanel::OnFileChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &CollectionPanel::OnFileChanged);
  connect(&changed_, &QTimer::timeout, this, [this] {
    if (!link_.open() || importing()) return;  // the import's end searches
    // The panel's own jobs or pending typing come first. The timer is started again rather than
    // the change dropped, so the search still happens once things are quiet.
    if (!idle()) {
      changed_.start();
      return;
    }
    Search();
  });
  connect(&link_, &CollectionLink::Opened, this, &CollectionPanel::OnOpened);
  connect(&link_, &CollectionLink::OpenFailed, this, &CollectionPanel::OnOpenFailed);
  // Stays disabled until OnOpened, so nothing can be asked of a collection that is not there.
  ui_->contents->setEnabled(false);
  // Another program (the companion) may have changed the collection while
  // the window was in the background.
  if (parent) parent->installEventFilter(this);
}

bool CollectionPanel::eventFilter(QObject* watched, QEvent* event) {
  // Skipped while a job or a pause in typing is pending. The event is only observed: it goes on to
  // the base class, and the window still handles it.
  if (event->type() == QEvent::WindowActivate && watched == parent() && link_.open() && idle()) Search();
  return QDockWidget::eventFilter(watched, event);
}

CollectionPanel::~CollectionPanel() {
  // The collection's thread ends with the link, once the job under way is
  // done: an import ends after its file in progress.
  if (import_stop_) *import_stop_ = true;
  // The list outlives the members (it goes with the base class).
  disconnect(ui_->list->selectionModel(), nullptr, this, nullptr);
  ui_->list->setModel(nullptr);
}

void CollectionPanel::OpenCollection(const QString& path) {
  // Set before the link is asked, because OnOpened and OnOpenFailed compare their path with it. If
  // A and then B are requested, an answer for A is ignored, and the panel waits for B.
  requested_ = path;
  Watch({});
  model_.SetEntries({});
  ui_->contents->setEnabled(false);
  Show(UiText(text::kCollOpening, path), false);
  link_.Open(path);
}

void CollectionPanel::OnOpened(const QString& path, bool read_only) {
  if (path != requested_) return;  // another was asked for meanwhile
  Watch(path);
  ui_->contents->setEnabled(true);
  // Set on every opening, in both directions, since the collection open before may have been
  // read-only when this one is not.
  model_.SetEditable(!read_only);
  ui_->actionRemove->setEnabled(!read_only);
  if (read_only) {
    Show(UiText(text::kCollReadOnly, path), true);
    emit Said(messageText(), true);
  } else {
    Show({}, false);
  }
  emit CollectionOpened(path, read_only);
  // Comes after the message is set: for a read-only collection the search result leaves that
  // message standing.
  Search();
}

void CollectionPanel::OnOpenFailed(const QString& path, const collection::CollectionError& error) {
  if (path != requested_) return;
  model_.SetEntries({});
  ui_->contents->setEnabled(false);
  const QString said = UiText(text::kCollDisabled, CollectionErrorText(error));
  Show(said, true);
  emit Said(said, true);
}

QString CollectionPanel::messageText() const { return ui_->panelMessage->text(); }

void CollectionPanel::Watch(const QString& path) {
  // The old paths go first, so changes to a collection no longer shown start no search.
  // removePaths warns about an empty list, hence the tests.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  // Must be set before OnFileChanged is called below, which builds the file names from it.
  watched_ = path;
  if (path.isEmpty()) return;
  // A file that is deleted drops out of the watcher, and one not made yet cannot be added. The
  // folder's signal is what tells that either has appeared.
  watcher_.addPath(QFileInfo(path).absolutePath());
  // Called here for its side effect of adding the files that exist now; the timer it starts is
  // stopped again at once.
  OnFileChanged();
  changed_.stop();  // opening searches anyway
}

void CollectionPanel::OnFileChanged() {
  // A -wal made anew (the last program holding the file deletes it), or
  // the file put back whole, is watched again.
  const QStringList watched = watcher_.files();
  for (const QString& p : {watched_, watched_ + QStringLiteral("-wal")})
    if (!watched.contains(p) && QFileInfo::exists(p)) watcher_.addPath(p);
  // Restarting a running timer puts it off, so a burst of writes leads to one timeout, 300 ms
  // after the last of them.
  changed_.start();
}

void CollectionPanel::Show(const QString& text, bool error) {
  ui_->panelMessage->setText(text);
  message_is_error_ = error;
  // Any message shown replaces an import's summary, so the flag falls here. EndImport therefore
  // has to set it after calling Show.
  summary_shown_ = false;
  ColourMessage();
}

void CollectionPanel::ColourMessage() {
  // The colour for errors is worked out from the window's background, which is why changeEvent
  // calls this again when the palette changes.
  const QColor colour = MarkColoursOn(palette().color(QPalette::Window)).failed;
  ui_->panelMessage->setStyleSheet(message_is_error_ ? QStringLiteral("color: ") + colour.name() + QLatin1Char(';')
                                                     : QString());
}

void CollectionPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) ColourMessage();
  QDockWidget::changeEvent(event);
}

void CollectionPanel::Search() {
  typing_.stop();
  if (!link_.open()) return;
  // Searches may overlap, and the highest number wins. With 4 and 5 both under way, the result of
  // 4 is dropped because search_number_ is already 5, and searching() stays true until 5 has come
  // back.
  const int number = ++search_number_;
  using Found = Result<std::vector<collection::Entry>, collection::CollectionError>;
  link_.Run(
      [text = ui_->searchEdit->text().trimmed().toStdString(), path = link_.path()](collection::Collection* c) -> Found {
        if (!c) return Fail(NotOpen(path));
        return FindShown(*c, text, kShownAtMost);
      },
      [this, number](Found found) {
        if (number != search_number_) return;  // a newer search is on its way
        // Set before the error test, so that a failed search also counts as finished and
        // searching() does not stay true.
        shown_search_ = number;
        if (!found) {
          model_.SetEntries({});
          Show(CollectionErrorText(found.error()), true);
          emit SearchFinished(0);
          return;
        }
        // FindShown is given kShownAtMost as its limit, so a full list may not be all there is:
        // 2000 rows get the text for the first ones found, 1999 the plain count.
        const int shown = static_cast<int>(found->size());
        // The selection, the current cell and the row at the top stay with
        // their messages where they are found again.
        std::vector<Message> selected;
        // Everything to be restored is noted as bytes before SetEntries, since row numbers mean
        // nothing in the new list. Both the selection and the top row are read from the old one.
        for (const auto& e : SelectedEntries()) selected.push_back(e.bytes);
        const auto bytes_at = [this](const QModelIndex& i) {
          return i.isValid() ? model_.entry(i.row()).bytes : Message{};
        };
        const QModelIndex current = ui_->list->currentIndex();
        const Message current_bytes = bytes_at(current), top_bytes = bytes_at(ui_->list->indexAt(QPoint(0, 0)));
        const int scrolled = ui_->list->verticalScrollBar()->value();
        model_.SetEntries(std::move(found).value());
        QItemSelectionModel* selection = ui_->list->selectionModel();
        // An empty byte string stands for no current cell, so it is not looked for. NoUpdate moves
        // the current cell without touching the selection, which is rebuilt separately below.
        if (const int row = model_.RowOf(current_bytes); !current_bytes.empty() && row >= 0)
          selection->setCurrentIndex(model_.index(row, current.column()), QItemSelectionModel::NoUpdate);
        // Messages the new search does not list simply drop out of the selection.
        for (const Message& bytes : selected)
          if (const int row = model_.RowOf(bytes); row >= 0)
            selection->select(model_.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A list looked at from its top shows what came in above.
        if (scrolled == 0)
          ui_->list->scrollToTop();
        else if (const int row = model_.RowOf(top_bytes); !top_bytes.empty() && row >= 0)
          ui_->list->scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtTop);
        else
          ui_->list->verticalScrollBar()->setValue(scrolled);
        // A read-only collection keeps saying so; an import's summary stays
        // until a search is typed.
        if (!link_.read_only() && !summary_shown_)
          Show(UiText(shown >= kShownAtMost ? text::kCollFoundFirst : text::kCollFound, shown), false);
        emit SearchFinished(shown);
      });
}

void CollectionPanel::FocusSearch() {
  show();
  raise();
  ui_->searchEdit->setFocus(Qt::ShortcutFocusReason);
  ui_->searchEdit->selectAll();
}

bool CollectionPanel::hasFocusWithin() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused && isAncestorOf(focused);
}

// Returns copies, so jobs and undo steps built from them do not depend on rows that a later search
// replaces.
std::vector<collection::Entry> CollectionPanel::SelectedEntries() const {
  std::vector<collection::Entry> chosen;
  for (const int r : ui_->list->SelectedRows()) chosen.push_back(model_.entry(r));
  return chosen;
}

void CollectionPanel::RunStep(Step step, std::function<void()> after) {
  // The path is read here, before the job starts, so the job can name the file in its error
  // without reaching back into the panel.
  link_.Run(
      [step = std::move(step), path = link_.path()](collection::Collection* c) -> Status {
        if (!c) return Fail(NotOpen(path));
        return step(*c);
      },
      [this, after = std::move(after)](Status done) {
        if (!done) {
          const QString said = CollectionErrorText(done.error());
          Show(said, true);
          emit Said(said, true);
        } else if (after) {
          after();
        }
        // Runs after a failure as well, so the list shows what the collection really holds and not
        // what the edit hoped for.
        Search();
      });
}

void CollectionPanel::Change(const QString& undo_text, Step forward, Step backward, const QString& said) {
  // The undo stack is not owned by the panel and may outlive it. The commands hold a guarded
  // pointer, so undoing after the panel is gone does nothing.
  QPointer<CollectionPanel> self(this);
  const auto later = [self](Step step) {
    return [self, step] {
      if (self) self->RunStep(step, {});
    };
  };
  // The command is pushed only once the write has succeeded, so a failed change leaves nothing to
  // undo. An undo or redo goes through RunStep with no follow-up, which keeps it from pushing
  // another command.
  RunStep(forward, [this, undo_text, forward, backward, said, later] {
    undo_->push(new CollectionUndoCommand(undo_text, later(forward), later(backward)));
    Show(said, false);
    emit Said(said, false);
  });
}

void CollectionPanel::Rename(const Message& bytes, const std::string& old_name, const std::string& name) {
  // Makes the step for either direction. Renaming "A" to "B" runs to("B") and keeps to("A") as its
  // undo; each looks the id up by bytes when it runs.
  const auto to = [bytes](std::string n) -> Step {
    return [bytes, n](collection::Collection& c) -> Status {
      auto id = IdOf(c, bytes);
      if (!id) return Fail(id.error());
      return c.Rename(*id, n);
    };
  };
  Change(UiText(text::kCollEditRename), to(name), to(old_name), {});
}

void CollectionPanel::Retag(const Message& bytes, const std::vector<std::string>& old_tags,
                            const std::vector<std::string>& tags) {
  // Both directions hand over a complete tag list, not a difference, so undo puts back exactly the
  // tags the row had before the edit.
  const auto to = [bytes](std::vector<std::string> t) -> Step {
    return [bytes, t](collection::Collection& c) -> Status {
      auto id = IdOf(c, bytes);
      if (!id) return Fail(id.error());
      return c.SetTags(*id, t);
    };
  };
  Change(UiText(text::kCollEditTags), to(tags), to(old_tags), {});
}

void CollectionPanel::RemoveSelected() {
  const std::vector<collection::Entry> chosen = SelectedEntries();
  if (chosen.empty()) {
    Show(UiText(text::kCollNothingSelected), true);
    return;
  }
  std::vector<Message> bytes;
  // Whole entries are kept, not just bytes: undo has to recreate names, tags, notes and origins
  // that the collection will no longer hold.
  std::vector<collection::NewMessage> restored;
  for (const auto& e : chosen) {
    bytes.push_back(e.bytes);
    restored.push_back(AsNew(e));
  }
  // Each direction is one transaction. If one of three selected messages has already been deleted
  // elsewhere, the other two stay as well.
  Change(UiText(text::kCollEditRemove), [bytes](collection::Collection& c) { return RemoveAll(c, bytes); },
         [restored](collection::Collection& c) { return AddAll(c, restored); },
         UiText(text::kCollRemoved, static_cast<int>(chosen.size())));
}

// Neither searches again nor pushes an undo command. Messages no longer kept are passed over one
// by one, so the remaining ones are still marked.
void CollectionPanel::MarkUsed(const std::vector<Message>& used) {
  if (!writable() || used.empty()) return;
  // Not worth a word when it fails: the message was used all the same.
  link_.Run(
      [used](collection::Collection* c) {
        if (!c) return 0;
        for (const Message& bytes : used)
          if (auto id = c->IdOf(bytes); id && *id) (void)c->MarkUsed(**id);
        return 0;
      },
      [](int) {});
}

void CollectionPanel::AddSlots(const std::vector<DraggedSlot>& dragged) {
  if (!writable()) {
    if (link_.open()) Show(UiText(text::kCollReadOnly, link_.path()), true);
    return;
  }
  // Taken once, so all slots of one drop carry the same time.
  const std::string now = collection::NowText();
  std::vector<collection::NewMessage> offered;
  int skipped = 0;
  for (const DraggedSlot& s : dragged) {
    // What a read of the slot gives: its bytes after the F7 are no part of it.
    const auto view = ReadBackView(s.image.message);
    // Two bytes are just F0 and F7 with nothing between them, so such a slot counts as skipped,
    // like one without a whole message.
    if (!view || view->size() <= 2 || !midi::IsWholeSysex(*view, kMessageLength)) {
      ++skipped;
      continue;
    }
    collection::NewMessage m;
    m.bytes = *view;
    m.name = NameOf(s.image.description);
    m.origin.position = s.position;
    m.origin.when = now;
    // The origin tells a slot as the device holds it from one that exists only in the table.
    m.origin.kind = s.on_device ? collection::OriginKind::kDeviceSlot : collection::OriginKind::kLibraryTable;
    offered.push_back(std::move(m));
  }
  QString skipped_said = skipped > 0 ? UiText(text::kCollSkipped, skipped) : QString();
  if (offered.empty()) {
    Show(skipped_said, true);
    emit Said(skipped_said, true);
    return;
  }

  // Brings the result of the job back to the panel in one piece. The undo command is built from
  // added, so it must list exactly what this drop put in.
  struct Outcome {
    std::vector<collection::NewMessage> added;  // those that were not kept yet
    int already = 0;
    Status done;
  };
  link_.Run(
      [offered](collection::Collection* c) -> Outcome {
        Outcome o;
        if (!c) {
          o.done = Fail(NotOpen({}));
          return o;
        }
        o.done = InOne(*c, [&]() -> Status {
          for (const auto& m : offered) {
            // Messages kept before the drop are counted but left out of added, or undo would
            // delete them. Three slots with one already kept give two added and one counted, and
            // undo removes those two.
            auto added = c->Add(m);
            if (!added) return Fail(added.error());
            if (added->is_new)
              o.added.push_back(m);
            else
              ++o.already;
          }
          return {};
        });
        // The transaction was rolled back, so whatever was noted as added is not in the
        // collection.
        if (!o.done) o.added.clear();
        return o;
      },
      [this, skipped_said](Outcome o) {
        if (!o.done) {
          const QString said = CollectionErrorText(o.done.error());
          Show(said, true);
          emit Said(said, true);
          return;
        }
        QString said = UiText(text::kCollAdded, static_cast<int>(o.added.size()), o.already);
        if (!skipped_said.isEmpty()) said += ' ' + skipped_said;
        // When every message was kept already, nothing changed and no command is pushed. Change
        // does not fit here, as what undo has to remove is known only after the adds have run.
        if (!o.added.empty()) {
          std::vector<Message> bytes;
          for (const auto& m : o.added) bytes.push_back(m.bytes);
          QPointer<CollectionPanel> self(this);
          auto added = o.added;
          undo_->push(new CollectionUndoCommand(
              UiText(text::kCollEditAdd),
              [self, added] {
                if (self) self->RunStep([added](collection::Collection& c) { return AddAll(c, added); }, {});
              },
              [self, bytes] {
                if (self) self->RunStep([bytes](collection::Collection& c) { return RemoveAll(c, bytes); }, {});
              }));
        }
        Show(said, false);
        emit Said(said, false);
        Search();
      });
}

void CollectionPanel::ChooseImport() {
  // Spares the user a chooser that would lead nowhere; ImportFiles tests again, as dropped files
  // reach it without passing through here.
  if (importing()) {
    Show(UiText(text::kCollImportBusy), true);
    emit Said(messageText(), true);
    return;
  }
  QString folder = QSettings().value(kImportFolderKey).toString();
  // The remembered folder may have been deleted or be on a drive that is absent now; the home
  // folder stands in for it.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  auto* chooser = new ImportChooser(window(), folder);
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  connect(chooser, &QFileDialog::filesSelected, this, [this](const QStringList& chosen) {
    // Next time beside what was chosen: the folder it lies in.
    if (!chosen.isEmpty()) QSettings().setValue(kImportFolderKey, QFileInfo(chosen.front()).absolutePath());
    ImportFiles(chosen);
  });
  chooser->open();
}

void CollectionPanel::ImportFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  // Tested before writable(), so a second request during an import gets the busy message. The
  // running import and its stop flag are left alone.
  if (importing()) {
    Show(UiText(text::kCollImportBusy), true);
    emit Said(messageText(), true);
    return;
  }
  if (!writable()) {
    const QString said = link_.open() ? UiText(text::kCollReadOnly, link_.path()) : UiText(text::kCollNotOpen);
    Show(said, true);
    emit Said(said, true);
    return;
  }
  std::vector<std::string> files;
  for (const QString& p : paths) files.push_back(p.toStdString());
  // From here on importing() is true. The flag is shared with the job, so it lives as long as
  // either side needs it, and atomic because the panel sets it while the job reads it on another
  // thread.
  import_stop_ = std::make_shared<std::atomic<bool>>(false);
  ui_->actionStopImport->setEnabled(true);
  ui_->importBar->show();
  Show(UiText(text::kCollImporting, static_cast<int>(paths.size())), false);
  emit Said(messageText(), false);
  // The options take plain pointers to the ticker and the flag. The job holds shared pointers to
  // both, which keeps them alive for as long as Import runs.
  auto ticker = std::make_shared<ImportTicker>(
      this, [this](const collection::ImportCounts& counts) { ShowImportProgress(counts); });
  using Imported = Result<collection::ImportReport, collection::CollectionError>;
  link_.Run(
      [files, path = link_.path(), stop = import_stop_, ticker](collection::Collection* c) -> Imported {
        if (!c) return Fail(NotOpen(path));
        collection::ImportOptions options;
        options.progress = ticker.get();
        options.stop = stop.get();
        return collection::Import(*c, files, options);
      },
      [this](Imported imported) {
        // Cleared before anything is reported, so a listener to ImportFinished already sees
        // importing() as false and may start the next import.
        import_stop_.reset();
        ui_->actionStopImport->setEnabled(false);
        ui_->importBar->hide();
        if (imported) {
          EndImport(*imported);
          return;
        }
        const QString said = CollectionErrorText(imported.error());
        Show(said, true);
        emit Said(said, true);
        emit ImportFinished(said, true);
      });
}

void CollectionPanel::ShowImportProgress(const collection::ImportCounts& counts) {
  // importing() has to be tested first, as import_stop_ is null otherwise. Progress already on its
  // way when the import is stopped would overwrite the message that it is stopping.
  if (!importing() || *import_stop_) return;  // a stop said already, or over
  Show(UiText(text::kCollImportProgress, counts.files_done, counts.added), false);
  emit Said(messageText(), false);
  emit ImportProgressed(counts.files_done, counts.added);
}

void CollectionPanel::StopImport() {
  if (!importing()) return;
  *import_stop_ = true;
  // The flag only asks; importing() stays true until the job has come back. Disabling the action
  // keeps it from being asked twice.
  ui_->actionStopImport->setEnabled(false);
  Show(UiText(text::kCollImportStopping), false);
}

void CollectionPanel::EndImport(const collection::ImportReport& report) {
  const QString said = ImportSummaryText(report);
  const bool error = ImportFaulted(report);
  Show(said, error);
  // Must follow Show, which clears it, and precede Search, whose result would otherwise replace
  // the summary with a count of rows.
  summary_shown_ = true;
  emit Said(said, error);
  emit ImportFinished(said, error);
  Search();
}

}  // namespace pelikor::knihovna
