/*
 * Moves whole slots as data on top of the single-field operations of slot_cells. A write runs in a
 * fixed order: read the slot if its contents are needed, fill in the fields to keep, choose the
 * cells, ask before_send, send, then read back and compare. Each step works on the same normalised
 * target, so the cells chosen, sent and compared agree. Errors from the steps below are passed on
 * with cells_done adjusted to what the caller asked for.
 */
#include "slots/slot_transfer.h"

namespace pelikor {

namespace {

// Brings a description to exactly 16 bytes, so "AB" and "AB" with 14 spaces compare equal and
// indexes 0-15 exist.
std::string Field(const std::string& description) {
  std::string f = description.substr(0, kDescriptionLength);
  f.resize(kDescriptionLength, ' ');
  return f;
}

SlotError Differs(int address, int sent, int got, int want) {
  SlotError e = MakeSlotError(SlotErrc::kVerifyFailed, address, {}, sent);
  e.got = got;
  e.want = want;
  e.verifying = true;
  return e;
}

// Compares what was read back with what was written.
Result<WriteReport, SlotError> Compare(const SlotImage& back, const SlotImage& wanted, const SlotAddress& at,
                                       int sent) {
  const std::string field = Field(wanted.description);
  for (int k = 0; k < kDescriptionLength; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (back.description[i] != field[i])
      return Fail(Differs(at.description(k), sent, static_cast<unsigned char>(back.description[i]),
                          static_cast<unsigned char>(field[i])));
  }
  WriteReport report{sent, -1, std::nullopt};
  // Only the bytes of wanted are compared; further bytes in the read back are left out, as a write
  // does not touch cells past its message.
  for (std::size_t j = 0; j < wanted.message.size(); ++j) {
    const int address = at.message(static_cast<int>(j));
    if (j >= back.message.size()) {
      // The read stopped at an F7 that was written there; the rest cannot be read.
      const std::size_t last = back.message.size() - 1;
      // With F0 F7 01 02 written, the read back is F0 F7, so at j = 2 both have F7 at index 1 and
      // unverified_from becomes 2. The empty test must come first: last has wrapped round when
      // there are no bytes.
      if (!back.message.empty() && back.message[last] == 0xF7 && wanted.message[last] == 0xF7) {
        report.unverified_from = static_cast<int>(j);
        return report;
      }
      return Fail(Differs(address, sent, -1, wanted.message[j]));
    }
    if (back.message[j] != wanted.message[j])
      return Fail(Differs(address, sent, back.message[j], wanted.message[j]));
  }
  return report;
}

}  // namespace

SlotCells CellsOf(const SlotImage& image) { return {image.description, image.message}; }

bool Known(const SlotCells& cells) { return cells.description && cells.message; }

SlotImage Wanted(const SlotCells& cells, const SlotImage& slot) {
  return {cells.description.value_or(slot.description), cells.message.value_or(slot.message)};
}

Result<SlotImage, SlotError> ReadSlotImage(DeviceLink& link, const SlotAddress& at) {
  auto description = ReadDescription(link, at, ReplyRules::kStrict);
  if (!description) return Fail(description.error());
  // The same cell read as a byte: the protocol lets every other text stand
  // around both replies, so only this tells a reply shifted by a stray byte.
  const int first = at.description(0);
  // Needs no bank-select of its own because ReadDescription has just sent it. The same holds for
  // the ReadMessage call below.
  auto byte = ReadByte(link, first, kDescriptionLength);
  if (!byte) return Fail(byte.error());
  const auto character = static_cast<unsigned char>(description->front());
  if (*byte != character) {
    SlotError e = MakeSlotError(SlotErrc::kRepliesDisagree, first, {}, kDescriptionLength);
    e.got = *byte;
    e.want = character;
    return Fail(e);
  }
  auto values = ReadMessage(link, at, ReplyRules::kStrict, BankSelect::kAlreadySelected);
  if (!values) {
    SlotError e = values.error();
    // ReadMessage counts only its own cells: a failure at the fifth message byte arrives as 4 and
    // leaves as 20.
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
  // Bits past the end of wanted stay clear, so a shorter message leaves the old bytes behind it in
  // place. From F0 01 F7 to F0 F7 only byte 1 is marked.
  for (std::size_t j = 0; j < wanted.message.size() && j < m.message.size(); ++j)
    m.message[j] = j >= current.message.size() || current.message[j] != wanted.message[j];
  return m;
}

Result<WriteReport, SlotError> WriteSlotImage(DeviceLink& link, const SlotAddress& at, const SlotCells& wanted,
                                              WriteOptions options, const BeforeSend& before_send) {
  if (!link.connected()) return Fail(MakeSlotError(SlotErrc::kNotConnected));

  std::optional<SlotImage> current;
  // These conditions also guarantee that current is set wherever it is dereferenced below: for the
  // difference, and for before_send.
  if (options.diff_only || before_send || !Known(wanted)) {
    auto read = ReadSlotImage(link, at);
    if (!read) {
      SlotError e = read.error();
      e.cells_done = 0;  // reading wrote nothing
      return Fail(e);
    }
    current = std::move(*read);
  }
  SlotImage target = Wanted(wanted, current.value_or(SlotImage{}));
  target.description = Field(target.description);
  // Trimmed before the mask is made, because WriteFields accepts no more than 16 message bytes.
  if (target.message.size() > static_cast<std::size_t>(kMessageLength)) target.message.resize(kMessageLength);

  const CellMask mask = options.diff_only ? DifferingCells(*current, target) : CellMask::All();
  // A full write marks every cell, so before_send is asked each time; a diff write that found
  // nothing to send does not ask.
  if (before_send && (mask.description.any() || mask.message.any())) {
    if (auto refusal = before_send(PositionOf(at), *current)) {
      SlotError e = MakeSlotError(SlotErrc::kRefused);
      e.refusal = std::move(*refusal);
      return Fail(e);
    }
  }
  auto sent = WriteFields(link, at, target, mask, ControlBytes::kAsByteWrites);
  if (!sent) return Fail(sent.error());
  // Nothing sent after a read that found no difference: that read was the check.
  if (options.diff_only && *sent == 0) return WriteReport{0, -1, std::move(current)};
  // now stays empty even if the slot was read at the start, since that image predates the cells
  // just sent.
  if (!options.verify) return WriteReport{*sent, -1, std::nullopt};
  auto back = ReadSlotImage(link, at);
  if (!back) {
    SlotError e = back.error();
    // The read's own count is replaced: the caller needs to know how many cells were written, not
    // how many were read back.
    e.cells_done = *sent;
    e.verifying = true;
    return Fail(e);
  }
  auto report = Compare(*back, target, at, *sent);
  // The image is moved only after Compare has finished with it, and only into a successful report.
  if (report) report->now = std::move(*back);
  return report;
}

std::chrono::milliseconds ReadPacing() {
  return Lookup(Command::kBankSelect).wait_after + kDescriptionLength * Lookup(Command::kCharRead).wait_after;
}

std::chrono::milliseconds WritePacing(int description_cells, int message_cells) {
  // Matches WriteFields, which sends no bank-select when there are no cells to write.
  if (description_cells + message_cells == 0) return std::chrono::milliseconds{0};
  return Lookup(Command::kBankSelect).wait_after + description_cells * Lookup(Command::kCharWrite).wait_after +
         message_cells * Lookup(Command::kByteWrite).wait_after;
}

}  // namespace pelikor
