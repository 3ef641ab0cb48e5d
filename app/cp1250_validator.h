#pragma once

#include <QValidator>

namespace pelikor::app {

// Accepts only text that the device can store: characters that Windows-1250
// can hold, and no control characters. Typing or pasting anything else is refused.
class Cp1250Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace pelikor::app
