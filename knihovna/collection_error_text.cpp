/*
 * Turns the shared UTF-8 wording for a collection error into a QString.
 */
#include "knihovna/collection_error_text.h"

#include "wording/collection_text.h"

namespace pelikor::knihovna {

QString CollectionErrorText(const collection::CollectionError& e) {
  return QString::fromStdString(wording::CollectionErrorText(e));
}

}  // namespace pelikor::knihovna
