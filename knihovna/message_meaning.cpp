/*
 * Turns the wording code's UTF-8 text for a message into a QString.
 */
#include "knihovna/message_meaning.h"

#include "wording/sysex_meaning_text.h"

namespace pelikor::knihovna {

QString MeaningText(const Message& message) { return QString::fromStdString(wording::MeaningText(message)); }

}  // namespace pelikor::knihovna
