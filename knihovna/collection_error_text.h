#pragma once
// The Czech text of what went wrong with the collection, naming its file.

#include <QString>

#include "knihovna/collection_api.h"

namespace pelikor::knihovna {

[[nodiscard]] QString CollectionErrorText(const collection::CollectionError& error);

}  // namespace pelikor::knihovna
