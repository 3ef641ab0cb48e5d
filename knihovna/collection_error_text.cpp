#include "knihovna/collection_error_text.h"

#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"

namespace pelikor::knihovna {

QString CollectionErrorText(const collection::CollectionError& e) {
  using collection::CollectionErrc;
  const QString file = QString::fromStdString(e.path);
  const QString detail = QString::fromStdString(e.detail);
  switch (e.code) {
    case CollectionErrc::kCannotOpen: return UiText(text::kCollErrCannotOpen, file, detail);
    case CollectionErrc::kCorrupt: return UiText(text::kCollErrCorrupt, file);
    case CollectionErrc::kNotCollection: return UiText(text::kCollErrNotCollection, file);
    case CollectionErrc::kNewerVersion: return UiText(text::kCollErrNewer, file, e.version);
    case CollectionErrc::kReadOnly: return UiText(text::kCollErrReadOnly, file);
    case CollectionErrc::kBusy: return UiText(text::kCollErrBusy, file);
    case CollectionErrc::kDiskFull: return UiText(text::kCollErrDiskFull, file);
    case CollectionErrc::kIoError: return UiText(text::kCollErrIo, file, detail);
    case CollectionErrc::kNotFound: return UiText(text::kCollErrNotFound, file);
    case CollectionErrc::kBadMessage: return UiText(text::kCollErrBadMessage);
    case CollectionErrc::kBadName: return UiText(text::kCollErrBadName);
    case CollectionErrc::kBadSet: return UiText(text::kCollErrBadSet);
    case CollectionErrc::kInternal: break;
  }
  return UiText(text::kCollErrInternal, file, detail);
}

}  // namespace pelikor::knihovna
