/*
 * Connects and disconnects the device through the link, showing its reply or the failure text in a
 * modal box. A call that finds the link already in the wanted state returns without showing
 * anything.
 */
#include "flows/connect_flow.h"

#include <string>

#include "wording/messages.h"

namespace pelikor {

namespace {

std::string OpenFailureText(ConnectErrc code) {
  std::string text(wording::msg::kWrongPortOrNoDevice);
  // Two codes add a second line with the reason; the others, kNoAnswer included, give the general
  // text alone.
  if (code == ConnectErrc::kAccessDenied) (text += '\n') += wording::msg::kAccessDenied;
  if (code == ConnectErrc::kPortBusy) (text += '\n') += wording::msg::kPortBusy;
  return text;
}

}  // namespace

ConnectResult ConnectDevice(DeviceLink& link, HandlerUi& ui) {
  if (link.connected()) return ConnectResult::kAlreadyConnected;
  const auto greeting = link.Connect(ui.BoxText(Box::kPort).value_or(std::string{}));
  if (greeting) {
    ui.ShowReply(*greeting);
    return ConnectResult::kConnected;
  }
  const ConnectErrc why = greeting.error().code;
  ui.ShowMessage(OpenFailureText(why));
  return why == ConnectErrc::kNoAnswer ? ConnectResult::kNoAnswer : ConnectResult::kOpenFailed;
}

bool DisconnectDevice(DeviceLink& link, HandlerUi& ui) {
  const auto reply = link.SendEnd();
  if (!reply) return false;
  ui.ShowReply(*reply);
  // Comes after the modal box, so the link still counts as connected while the reply is on screen.
  link.Forget();
  return true;
}

}  // namespace pelikor
