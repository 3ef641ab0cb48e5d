#include "slots/slot_transfer.h"

namespace pelikor {

namespace {

std::string Field(const std::string& description) {
  std::string f = description.substr(0, kDescriptionLength);
  f.resize(kDescriptionLength, ' ');
  return f;
}

SlotError Stopped() { return MakeSlotError(SlotErrc::kStopped); }

// Compares what was read back with what was written.
Result<WriteReport, SlotError> Compare(const SlotImage& back, const SlotImage& wanted, const SlotAddress& at,
                                       int sent) {
  const std::string field = Field(wanted.description);
  for (int k = 0; k < kDescriptionLength; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (back.description[i] != field[i])
      return Fail(SlotError{SlotErrc::kVerifyFailed, at.description(k), {}, sent,
                            static_cast<unsigned char>(back.description[i]), static_cast<unsigned char>(field[i]),
                            true});
  }
  WriteReport report{sent, -1};
  for (std::size_t j = 0; j < wanted.message.size(); ++j) {
    const int address = at.message(static_cast<int>(j));
    if (j >= back.message.size()) {
      // The read stopped at an F7 that was written there; the rest cannot be read.
      const std::size_t last = back.message.size() - 1;
      if (!back.message.empty() && back.message[last] == 0xF7 && wanted.message[last] == 0xF7) {
        report.unverified_from = static_cast<int>(j);
        return report;
      }
      return Fail(SlotError{SlotErrc::kVerifyFailed, address, {}, sent, -1, wanted.message[j], true});
    }
    if (back.message[j] != wanted.message[j])
      return Fail(SlotError{SlotErrc::kVerifyFailed, address, {}, sent, back.message[j], wanted.message[j], true});
  }
  return report;
}

}  // namespace

Result<SlotImage, SlotError> ReadSlotImage(DeviceLink& link, const SlotAddress& at, std::stop_token stop) {
  if (stop.stop_requested()) return Fail(Stopped());
  auto description = ReadDescription(link, at, ReplyRules::kStrict);
  if (!description) return Fail(description.error());
  auto values = ReadMessage(link, at, ReplyRules::kStrict, BankSelect::kAlreadySelected);
  if (!values) {
    SlotError e = values.error();
    e.cells_done += kDescriptionLength;
    return Fail(e);
  }
  SlotImage image{std::move(*description), {}};
  for (const auto v : *values) image.message.push_back(static_cast<std::uint8_t>(v));
  return image;
}

CellMask DifferingCells(const SlotImage& current, const SlotImage& wanted) {
  CellMask m;
  const std::string want = Field(wanted.description);
  const std::string have = Field(current.description);
  for (std::size_t k = 0; k < want.size(); ++k) m.description[k] = want[k] != have[k];
  for (std::size_t j = 0; j < wanted.message.size() && j < m.message.size(); ++j)
    m.message[j] = j >= current.message.size() || current.message[j] != wanted.message[j];
  return m;
}

Result<WriteReport, SlotError> WriteSlotImage(DeviceLink& link, const SlotAddress& at, const SlotImage& wanted,
                                              WriteOptions options, std::stop_token stop) {
  if (!link.connected()) return Fail(MakeSlotError(SlotErrc::kNotConnected));
  if (stop.stop_requested()) return Fail(Stopped());
  SlotImage target{Field(wanted.description), wanted.message};
  if (target.message.size() > static_cast<std::size_t>(kMessageLength)) target.message.resize(kMessageLength);

  CellMask mask = CellMask::All();
  if (options.diff_only || options.keep_description) {
    auto current = ReadSlotImage(link, at);
    if (!current) {
      SlotError e = current.error();
      e.cells_done = 0;  // reading wrote nothing
      return Fail(e);
    }
    if (options.keep_description) target.description = current->description;
    if (options.diff_only) mask = DifferingCells(*current, target);
  }
  auto sent = WriteFields(link, at, {target.description, target.message}, mask);
  if (!sent) return Fail(sent.error());
  // Nothing sent after a read that found no difference: that read was the check.
  if (!options.verify || (options.diff_only && *sent == 0)) return WriteReport{*sent, -1};
  auto back = ReadSlotImage(link, at);
  if (!back) {
    SlotError e = back.error();
    e.cells_done = *sent;
    e.verifying = true;
    return Fail(e);
  }
  return Compare(*back, target, at, *sent);
}

std::chrono::milliseconds ReadPacing() {
  return Lookup(Command::kBankSelect).wait_after + kDescriptionLength * Lookup(Command::kCharRead).wait_after;
}

std::chrono::milliseconds WritePacing(int description_cells, int message_cells) {
  if (description_cells + message_cells == 0) return std::chrono::milliseconds{0};
  return Lookup(Command::kBankSelect).wait_after + description_cells * Lookup(Command::kCharWrite).wait_after +
         message_cells * Lookup(Command::kByteWrite).wait_after;
}

}  // namespace pelikor
