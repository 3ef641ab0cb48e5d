#pragma once
// A window stand-in for the device and slot logic: boxes as bytes, and a log
// of every box shown and every box text set, in order.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flows/handler_ui.h"

namespace pelikor::testing {

struct FakeUi : HandlerUi {
  std::map<Box, std::optional<std::string>> boxes{
      {Box::kPort, "COM6"}, {Box::kDescription, "Popis"}, {Box::kData, "F0F7"}, {Box::kPosition, "0"}};
  // "message:<text>", "reply:<bytes>", "error:<text>", "set:<box>:<bytes>"
  std::vector<std::string> events;
  // Runs while a box is open (with its event), as a user looking at the window would.
  std::function<void(const std::string&)> while_box_open;

  std::optional<std::string> BoxText(Box box) override { return boxes[box]; }
  void SetBoxText(Box box, std::string_view bytes) override {
    boxes[box] = std::string(bytes);
    events.push_back("set:" + std::to_string(static_cast<int>(box)) + ":" + std::string(bytes));
  }
  void ShowMessage(std::string_view utf8) override { Shown("message:" + std::string(utf8)); }
  void ShowReply(std::string_view bytes) override { Shown("reply:" + std::string(bytes)); }
  void ReportError(std::string_view utf8) override { Shown("error:" + std::string(utf8)); }

  std::string Text(Box box) { return boxes[box].value_or("<none>"); }

 private:
  void Shown(std::string event) {
    events.push_back(event);
    if (while_box_open) while_box_open(event);
  }
};

}  // namespace pelikor::testing
