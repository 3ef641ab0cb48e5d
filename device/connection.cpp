#include "device/connection.h"

#include <string>

#include "core/messages.h"
#include "device/commands.h"
#include "device/port_name.h"

namespace pelikor {

namespace {

// An open port stays in use for a connect only while it works and is the one
// the box names; otherwise a corrected name or a replugged device is never reached.
void DropStalePort(TBlockSerial& serial, std::string_view name) {
  if (!serial.IsOpen()) return;
  if (serial.HasFailed() || DevicePathForPortName(name) != serial.DevicePath()) serial.Close();
}

std::string OpenFailureText(const SerialError& open) {
  std::string text(msg::kWrongPortOrNoDevice);
  if (open.code == SerialErrc::kAccessDenied) (text += '\n') += msg::kAccessDenied;
  if (open.code == SerialErrc::kPortBusy) (text += '\n') += msg::kPortBusy;
  return text;
}

}  // namespace

ConnectResult ConnectDevice(TBlockSerial& serial, int& connected, HandlerUi& ui) {
  if (connected != 0) return ConnectResult::kAlreadyConnected;
  const std::string name = ui.BoxText(Box::kPort).value_or(std::string{});
  DropStalePort(serial, name);
  const SerialError open = serial.Connect(name);
  (void)serial.Config(kBaudRate, kDataBits, kParity, kStopBitsCode, kSoftwareFlow, kHardwareFlow);
  const Exchange probe = Run(serial, Command::kProbe, ProbeLine());
  if (!probe.reply.empty()) {
    connected = 1;
    ui.ShowReply(probe.reply);
    return ConnectResult::kConnected;
  }
  ui.ShowMessage(OpenFailureText(open));
  return open.ok() ? ConnectResult::kNoAnswer : ConnectResult::kOpenFailed;
}

bool DisconnectDevice(TBlockSerial& serial, int& connected, HandlerUi& ui) {
  if (connected != 1) return false;
  const Exchange end = Run(serial, Command::kEnd, EndLine());
  ui.ShowReply(end.reply);
  connected = 0;
  return true;
}

}  // namespace pelikor
