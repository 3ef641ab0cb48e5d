#include "knihovna/message_meaning.h"

namespace pelikor::knihovna {

QString MeaningText(const Message&) { return {}; }

}  // namespace pelikor::knihovna
