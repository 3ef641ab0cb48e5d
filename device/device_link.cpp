#include "device/device_link.h"

#include "device/port_name.h"

namespace pelikor {

namespace {

ConnectErrc OpenFailure(const SerialError& open) {
  switch (open.code) {
    case SerialErrc::kAccessDenied: return ConnectErrc::kAccessDenied;
    case SerialErrc::kPortBusy: return ConnectErrc::kPortBusy;
    default: return ConnectErrc::kWrongPort;
  }
}

}  // namespace

DeviceLink::DeviceLink(ChannelSettings settings, Pacer* pacer)
    : serial_(settings), pacer_(pacer ? pacer : &RealTimePacer()) {}

Result<std::string, ConnectError> DeviceLink::Connect(std::string_view port_name) {
  if (connected_) return Fail(ConnectError{ConnectErrc::kAlreadyConnected, {}, {}});
  // An open port stays in use only while it works and is the one named;
  // otherwise a corrected name or a replugged device is never reached.
  if (serial_.IsOpen() && (serial_.HasFailed() || DevicePathForPortName(port_name) != serial_.DevicePath()))
    serial_.Close();
  const SerialError open = serial_.Connect(port_name);
  (void)serial_.Config(kDeviceLineSettings);
  Exchange probe = Run(CommandLine::Probe());
  if (!probe.reply.empty()) {
    connected_ = true;
    return std::move(probe.reply);
  }
  if (!open.ok()) return Fail(ConnectError{OpenFailure(open), open, {}});
  return Fail(ConnectError{ConnectErrc::kNoAnswer, {}, serial_.LastReceiveStart()});
}

std::optional<std::string> DeviceLink::SendEnd() {
  if (!connected_) return std::nullopt;
  return Run(CommandLine::End()).reply;
}

void DeviceLink::Disconnect() {
  // SendEnd gives a value even for an empty reply, so a silent device is forgotten too.
  if (SendEnd()) Forget();
}

void DeviceLink::Release() {
  // The end command needs the open port, so it goes before Close.
  Disconnect();
  serial_.Close();
}

Exchange DeviceLink::Run(const CommandLine& line) {
  const CommandInfo& s = line.info();
  Exchange x{serial_.SendString(line.bytes()), {}, {}};
  if (s.reads_reply) {
    x.reply = serial_.RecvString(kReplyTimeout);
    x.received = serial_.LastReceiveError();
  }
  if (x.sent.ok() && s.wait_after.count() > 0) pacer_->Wait(s.wait_after);
  return x;
}

}  // namespace pelikor
