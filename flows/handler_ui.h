#pragma once
// What the window's flows need of a window: its boxes and its message
// boxes. Box texts cross this interface as the device's Windows-1250 bytes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelikor {

enum class Box { kPort, kDescription, kData, kPosition };

// Called around each modal box, so that a window can drop its busy cursor meanwhile.
struct ModalHooks {
  std::function<void()> opening;
  std::function<void()> closed;
};

class HandlerUi {
 public:
  virtual ~HandlerUi() = default;

  // The box's whole text as Windows-1250 bytes (the port box: as a file
  // system path, UTF-8); nullopt when it holds a character that cannot be
  // written that way.
  [[nodiscard]] virtual std::optional<std::string> BoxText(Box box) = 0;
  // Replaces the box's whole text with these Windows-1250 bytes.
  virtual void SetBoxText(Box box, std::string_view bytes) = 0;
  // Modal message box with one of the fixed texts (UTF-8); returns once closed.
  virtual void ShowMessage(std::string_view utf8) = 0;
  // Modal message box with a line the device sent (Windows-1250 bytes), whole.
  virtual void ShowReply(std::string_view bytes) = 0;
  // The application's error report (UTF-8), for input refused before sending.
  virtual void ReportError(std::string_view utf8) = 0;
};

}  // namespace pelikor
