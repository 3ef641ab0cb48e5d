#include "cli/device_session.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "cli/cli_messages.h"
#include "cli/format.h"
#include "core/messages.h"
#include "core/str_to_int.h"
#include "device/connection.h"
#include "slots/slot_address.h"
#include "slots/slot_read.h"
#include "slots/slot_write.h"

namespace pelikor::cli {

// The window's boxes as plain values; the boxes it would show become the
// failure text the companion prints.
class DeviceSession::Ui : public HandlerUi {
 public:
  std::map<Box, std::string> boxes;
  std::string reply;
  std::string failure;  // the last fixed text other than "OK"

  std::optional<std::string> BoxText(Box box) override { return boxes[box]; }
  void SetBoxText(Box box, std::string_view bytes) override { boxes[box] = std::string(bytes); }
  void ShowMessage(std::string_view utf8) override {
    if (utf8 != pelikor::msg::kOk) failure = std::string(utf8);
  }
  void ShowReply(std::string_view bytes) override { reply = std::string(bytes); }
  void ReportError(std::string_view utf8) override { failure = std::string(utf8); }
};

DeviceSession::DeviceSession(std::string port, TBlockSerial::Trace* trace) : port_(std::move(port)) {
  serial_.SetTrace(trace);
}

DeviceSession::~DeviceSession() { Disconnect(); }

Outcome DeviceSession::Connect() {
  Ui ui;
  ui.boxes[Box::kPort] = port_;
  if (ConnectDevice(serial_, connected_, ui) != ConnectResult::kConnected) {
    std::string why = Format(msg::kNoDevice, port_);
    if (const auto nl = ui.failure.find('\n'); nl != std::string::npos) why += ui.failure.substr(nl);
    return Outcome::Fail(why);
  }
  greeting_ = ui.reply;
  return {};
}

void DeviceSession::Disconnect() {
  Ui ui;
  (void)DisconnectDevice(serial_, connected_, ui);
}

Outcome DeviceSession::Read(int position, SlotContent& out) {
  Ui ui;
  ui.boxes[Box::kPosition] = std::to_string(position);
  try {
    if (ReadSlot(serial_, connected_, ui) != TransferResult::kDone)
      return Outcome::Fail(Format(msg::kReadFailed, position, ui.failure));
  } catch (const ConversionError& e) {
    return Outcome::Fail(Format(msg::kReadFailed, position, e.message() + "."));
  }
  out = {position, ui.boxes[Box::kDescription], ui.boxes[Box::kData]};
  return {};
}

Outcome DeviceSession::Write(const SlotContent& content) {
  Ui ui;
  ui.boxes[Box::kPosition] = std::to_string(content.position);
  ui.boxes[Box::kDescription] = content.description;
  ui.boxes[Box::kData] = content.message_hex;
  try {
    if (WriteSlot(serial_, connected_, ui) != TransferResult::kDone)
      return Outcome::Fail(Format(msg::kWriteFailed, content.position, ui.failure));
  } catch (const ConversionError& e) {
    return Outcome::Fail(Format(msg::kWriteFailed, content.position, e.message() + "."));
  }
  return {};
}

namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

Outcome DeviceSession::Verify(const SlotContent& written, std::string& note) {
  SlotContent back;
  if (Outcome o = Read(written.position, back); !o.ok) return o;
  std::string field = written.description;
  field.resize(kDescriptionLength, ' ');
  const auto fail = [&](const std::string& why) { return Outcome::Fail(Format(msg::kVerifyFailed, written.position, why)); };
  for (std::size_t k = 0; k < field.size(); ++k)
    if (k >= back.description.size() || back.description[k] != field[k]) return fail(Format(msg::kVerifyChar, k));

  // Only the written bytes are compared: behind them the slot keeps its old
  // bytes, and the read may run on into them.
  const std::string want = Upper(written.message_hex.substr(0, written.message_hex.size() / 2 * 2));
  const std::string& got = back.message_hex;
  for (std::size_t j = 0; j * 2 < want.size(); ++j) {
    if (j * 2 >= got.size()) {
      // The read ends at an F7 that was written there; the rest cannot be read back.
      if (got.size() >= 2 && got.substr(got.size() - 2) == "F7" && want.substr(got.size() - 2, 2) == "F7") {
        note = Format(msg::kVerifyStoppedEarly, written.position, got.size() / 2 - 1);
        return {};
      }
      return fail(Format(msg::kVerifyLength, got.size() / 2, want.size() / 2));
    }
    if (got.compare(j * 2, 2, want, j * 2, 2) != 0)
      return fail(Format(msg::kVerifyByte, j, got.substr(j * 2, 2), want.substr(j * 2, 2)));
  }
  return {};
}

}  // namespace pelikor::cli
