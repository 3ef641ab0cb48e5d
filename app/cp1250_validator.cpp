#include "app/cp1250_validator.h"

#include <algorithm>

#include "core/cp1250.h"

namespace pelikor::app {

QValidator::State Cp1250Validator::validate(QString& input, int&) const {
  const bool control = std::any_of(input.begin(), input.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
  if (control || !pelikor::Utf8ToCp1250(input.toStdString())) return Invalid;
  return Acceptable;
}

}  // namespace pelikor::app
