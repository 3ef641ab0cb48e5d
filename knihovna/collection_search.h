#pragma once
// The Sbírka panel's search: the collection's own (names, tags, notes and
// bytes, collection/collection.h Query), widened to the meaning each message
// shows in the Význam column. Each word of the text must be found in one of
// them; in the meaning as part of it, letters of either case, diacritics
// significant. Runs on the collection's thread.

#include <string>
#include <vector>

#include "collection/collection.h"

namespace pelikor::knihovna {

// At most limit messages (0: all), newest first.
[[nodiscard]] Result<std::vector<collection::Entry>, collection::CollectionError> FindShown(
    collection::Collection& c, const std::string& text, int limit);

}  // namespace pelikor::knihovna
