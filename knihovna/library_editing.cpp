// The window's edits of whole slots: copy, paste, clear and move, each one
// step on the undo stack.

#include <QApplication>
#include <QClipboard>
#include <QStringList>

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/library_window.h"
#include "knihovna/slot_clipboard.h"
#include "ui_library_window.h"
#include "wording/entry_text.h"

namespace pelikor::knihovna {

// All or nothing: the first selected row whose content is not known ends the copy before the
// clipboard is touched, so what was there stays. There is no transferring() check as in the edits
// below, since the model is only read.
void LibraryWindow::CopySlots() {
  std::vector<PlacedSlot> entries;
  for (const int p : ui_->table->SelectedRows()) {
    const SlotCells shown = Shown(model_.row(p));
    if (!Known(shown)) {
      ShowError(UiText(text::kUnknownSlots));
      return;
    }
    entries.push_back({p, shown});
  }
  if (entries.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  // The clipboard takes ownership of the mime data, hence release(): a pointer that kept it would
  // delete it a second time.
  QApplication::clipboard()->setMimeData(SlotsToMime(entries).release());
  ShowInfo(UiText(text::kCopied, entries.size()));
}

// Good entries go in even when others are refused; the paste fails as a whole only when no entry
// is left.
void LibraryWindow::PasteSlots() {
  if (transferring()) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const PastedSlots pasted = data ? SlotsFromMime(*data) : PastedSlots{};
  const std::vector<SlotCells>& entries = pasted.entries;
  QStringList refused;
  for (const EntryRefusal& r : pasted.refused)
    refused << (r.fault == EntryFault::kNotAnEntry ? UiText(text::kPasteLineShape, r.entry + 1)
                                                   : QString::fromStdString(wording::EntryRefusalText(r)));
  if (entries.empty()) {
    ShowError(refused.isEmpty() ? UiText(text::kPasteEmpty)
                                : UiText(text::kPasteRefused, static_cast<int>(refused.size())) + ' ' + refused.join(' '));
    return;
  }
  const std::vector<int> selected = ui_->table->SelectedRows();
  // A current position below zero counts as 0, so a paste with nothing selected still has a start.
  const int first = selected.empty() ? std::max(ui_->table->CurrentPosition(), 0) : selected.front();
  // Entries past the last position do not count: with 64 slots, five pasted from 61 give min(5, 64
  // - 61) = 3.
  const int fits = std::min(static_cast<int>(entries.size()), kSlotCount - first);
  // The namespace is needed: inside the class the bare name finds this member, not the free
  // function that computes the changes.
  model_.Push(UiText(text::kPaste), pelikor::PasteSlots(model_.rows(), first, entries));
  ui_->table->SelectRowRange(first, fits);
  if (fits < static_cast<int>(entries.size()))
    ShowError(UiText(text::kPasteCut, fits));
  else if (!refused.isEmpty())
    ShowError(UiText(text::kPasted, fits) + ' ' + UiText(text::kPasteRefused, static_cast<int>(refused.size())) + ' ' +
              refused.join(' '));
  else
    ShowInfo(UiText(text::kPasted, fits));
}

void LibraryWindow::ClearSelectedSlots() {
  if (transferring()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  if (selected.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  model_.Push(UiText(text::kClear), ClearSlots(model_.rows(), selected));
  ShowInfo(UiText(text::kCleared, selected.size()));
}

void LibraryWindow::MoveSlots(const std::vector<int>& sources, int target) {
  if (transferring()) return;
  // An empty result means a refused move; it is checked before Push, so a refusal leaves no step
  // on the undo stack.
  auto changes = pelikor::MoveSlots(model_.rows(), sources, target);
  if (!changes) {
    ShowError(UiText(text::kUnknownSlots));
    return;
  }
  const int count = static_cast<int>(sources.size());
  model_.Push(UiText(text::kMove), std::move(*changes));
  // The moved block stays whole, so its start is held back: three rows dropped at 63 are selected
  // from clamp(63, 0, 61) = 61. There must be no more sources than slots, or the upper bound would
  // fall below the lower.
  const int first = std::clamp(target, 0, kSlotCount - count);
  ui_->table->SelectRowRange(first, count);
  ShowInfo(UiText(text::kMoved, count, first));
}

// The sources are all gathered before the single Push, so a target that overlaps them still gets
// their content from before the copy. One unknown source refuses the whole copy.
void LibraryWindow::CopySlotsTo(const std::vector<int>& sources, int target) {
  if (transferring()) return;
  std::vector<SlotCells> entries;
  for (const int p : sources) {
    const SlotCells shown = Shown(model_.row(p));
    if (!Known(shown)) {
      ShowError(UiText(text::kUnknownSlots));
      return;
    }
    entries.push_back(shown);
  }
  // As a paste: those that would land past the last position are left out.
  const int first = std::clamp(target, 0, kSlotCount - 1);
  // Unlike in MoveSlots, the start is not pulled back to make room: three sources dropped at 62
  // fill 62 and 63, so fits is 2.
  const int fits = std::min(static_cast<int>(entries.size()), kSlotCount - first);
  model_.Push(UiText(text::kCopyDrag), pelikor::PasteSlots(model_.rows(), first, entries));
  ui_->table->SelectRowRange(first, fits);
  ShowInfo(UiText(text::kCopiedTo, fits, first));
}

void LibraryWindow::SwapSelectedSlots() {
  if (transferring()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  if (selected.size() != 2) {
    ShowError(UiText(text::kSwapNeedsTwo));
    return;
  }
  auto changes = pelikor::SwapSlots(model_.rows(), selected[0], selected[1]);
  if (!changes) {
    ShowError(UiText(text::kSwapUnknown));
    return;
  }
  model_.Push(UiText(text::kSwap), std::move(*changes));
  ShowInfo(UiText(text::kSwapped, selected[0], selected[1]));
}

}  // namespace pelikor::knihovna
