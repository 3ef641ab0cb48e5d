#pragma once
// The Sbírka panel (a dock of the library window): a search box and the
// messages found, with name, tags, meaning and bytes. Searches and changes
// run on the collection's own thread (CollectionLink); results show when
// they come. Rename, tags, delete and slots dropped onto it go to the
// collection and onto the given undo stack. A collection that cannot be
// opened leaves the panel disabled, one opened read-only leaves it unable
// to change anything; either is said in the panel, naming the file. The
// list is searched again when the collection file changes under it (another
// program's import: the file and its -wal are watched) and each time the
// window comes to the front; the selection and the rows in view stay where
// they are found again.
// Its layout is collection_panel.ui.

#include <QDockWidget>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>

#include <atomic>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collection/import.h"
#include "knihovna/collection_link.h"
#include "knihovna/collection_mime.h"
#include "knihovna/collection_model.h"

class QUndoStack;

namespace Ui {
class CollectionPanel;
}

namespace pelikor::knihovna {

class CollectionPanel : public QDockWidget {
  Q_OBJECT

 public:
  // undo: not owned; every change of the collection is pushed there.
  explicit CollectionPanel(QUndoStack* undo, QWidget* parent = nullptr);
  ~CollectionPanel() override;

  [[nodiscard]] Ui::CollectionPanel& controls() { return *ui_; }
  [[nodiscard]] CollectionLink& link() { return link_; }
  [[nodiscard]] CollectionModel& model() { return model_; }

  // Closes the collection open and opens path; the panel follows the outcome.
  void OpenCollection(const QString& path);
  // The file asked for last, whether it opened or not.
  [[nodiscard]] const QString& requestedPath() const { return requested_; }
  [[nodiscard]] bool writable() const { return link_.open() && !link_.read_only(); }
  // What the panel says under its list.
  [[nodiscard]] QString messageText() const;

  // The search box's text now (it waits for a pause in typing on its own).
  void Search();
  // A search has been asked for and its result has not come yet.
  [[nodiscard]] bool searching() const { return shown_search_ != search_number_ || typing_.isActive(); }
  // Nothing asked of the collection is still on its way back.
  [[nodiscard]] bool idle() const { return !link_.busy() && !typing_.isActive(); }
  // Shows the panel and puts the cursor into its search box.
  void FocusSearch();
  // The keyboard is in the panel.
  [[nodiscard]] bool hasFocusWithin() const;

  [[nodiscard]] std::vector<collection::Entry> SelectedEntries() const;
  // Slots dragged from the table: their whole messages are added, named by
  // their descriptions; slots without one are counted.
  void AddSlots(const std::vector<DraggedSlot>& dragged);
  // Files and folders (dropped on the list, or chosen by Importovat…):
  // imported into the collection (collection/import.h) on its thread, the
  // files read and messages added shown as they go, Zastavit import ending
  // it after the file in progress; then the list searched again and the
  // companion's summary said (ImportSummaryText). One import at a time. Not
  // on the undo stack: an import is kept as the companion's keeps it.
  void ImportFiles(const QStringList& paths);
  // Importovat…: the chooser of files and folders, opened without waiting
  // for it; what it gives goes to ImportFiles.
  void ChooseImport();
  // Ends the import under way after the file in progress.
  void StopImport();
  [[nodiscard]] bool importing() const { return import_stop_ != nullptr; }
  void RemoveSelected();
  // Records that these messages were used now (put into slots, sent); a
  // read-only collection, or one that no longer holds them, is left as is.
  void MarkUsed(const std::vector<Message>& used);

 signals:
  void SearchFinished(int shown);
  // An import's files read and messages added so far.
  void ImportProgressed(int files_done, int added);
  // An import ended (also when stopped or failed), its summary said.
  void ImportFinished(const QString& summary, bool error);
  // For the window's status line too.
  void Said(const QString& text, bool error);
  void CollectionOpened(const QString& path, bool read_only);
  void SelectionChanged();
  // Enter in the list: these messages (the selection) into the table.
  void PutRequested(const std::vector<DraggedMessage>& messages);

 protected:
  void changeEvent(QEvent* event) override;
  // The window coming to the front searches again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Step = std::function<Result<void, collection::CollectionError>(collection::Collection&)>;

  void OnOpened(const QString& path, bool read_only);
  void OnOpenFailed(const QString& path, const collection::CollectionError& error);
  // Watches the collection file, its -wal and its folder (where the -wal
  // comes and goes); nothing when path is empty.
  void Watch(const QString& path);
  // The collection file changed: searched again once the changes pause and
  // nothing of the panel's own is under way.
  void OnFileChanged();
  void ShowImportProgress(const collection::ImportCounts& counts);
  void EndImport(const collection::ImportReport& report);
  void Show(const QString& text, bool error);
  void ColourMessage();
  // Runs step; on success after(), then a new search; a failure is said.
  void RunStep(Step step, std::function<void()> after);
  // Runs forward; once it succeeded, pushes it (with backward as its undo)
  // and says said.
  void Change(const QString& undo_text, Step forward, Step backward, const QString& said);
  void Rename(const Message& bytes, const std::string& old_name, const std::string& name);
  void Retag(const Message& bytes, const std::vector<std::string>& old_tags, const std::vector<std::string>& tags);

  std::unique_ptr<Ui::CollectionPanel> ui_;
  QUndoStack* undo_;
  CollectionModel model_;
  CollectionLink link_;
  QString requested_;
  QTimer typing_;  // a pause in typing starts the search
  QFileSystemWatcher watcher_;
  QTimer changed_;  // a pause in the file's changes searches again
  QString watched_;
  std::shared_ptr<std::atomic<bool>> import_stop_;  // set while an import runs
  int search_number_ = 0, shown_search_ = 0;
  bool message_is_error_ = false;
  bool summary_shown_ = false;  // an import's, kept over the searches that follow it
};

}  // namespace pelikor::knihovna
