// The table's edits and texts as data, without a device: moving and pasting
// slots, what a write makes of the table, the clipboard, the time estimates.

#include <QtTest>

#include "knihovna/slot_clipboard.h"
#include "document/slot_edits.h"
#include "knihovna/slot_text.h"

using namespace pelikor;
using namespace pelikor::knihovna;

namespace {

std::string Field(std::string_view s) {
  std::string f(s);
  f.resize(kDescriptionLength, ' ');
  return f;
}

// Every row read from a device whose slot p is described "p" with message F0 p F7.
Rows ReadBank() {
  Rows rows{};
  for (int p = 0; p < kSlotCount; ++p)
    rows[static_cast<std::size_t>(p)].device =
        SlotImage{Field(std::to_string(p)), {0xF0, static_cast<std::uint8_t>(p), 0xF7}};
  return rows;
}

Rows Applied(Rows rows, const std::vector<SlotChange>& changes) {
  for (const SlotChange& c : changes) rows[static_cast<std::size_t>(c.position)].cells = c.after;
  return rows;
}

std::vector<int> Order(const Rows& rows) {
  std::vector<int> order;
  for (const SlotRow& r : rows) order.push_back(Shown(r).message->at(1));
  return order;
}

}  // namespace

class SlotEditsTest : public QObject {
  Q_OBJECT

 private slots:
  void moveKeepsEverySlotOnce();
  void moveNeedsKnownSlots();
  void pasteStopsAtTheLastPosition();
  void stateAndChangedCells();
  void readBackView();
  void clipboardRoundTripAndRefusals();
  void entryTexts();
};

void SlotEditsTest::moveKeepsEverySlotOnce() {
  const Rows rows = ReadBank();
  struct Case {
    std::vector<int> sources;
    int target;
    std::vector<int> first_eight;  // positions whose slot ends up at 0..7
    std::size_t changed;
  };
  const Case cases[] = {
      {{1}, 4, {0, 2, 3, 4, 1, 5, 6, 7}, 4},  // down: the ones between move up
      {{5}, 2, {0, 1, 5, 2, 3, 4, 6, 7}, 4},  // up: the ones between move down
      {{1, 3}, 5, {0, 2, 4, 5, 6, 1, 3, 7}, 6},
      {{3}, 3, {0, 1, 2, 3, 4, 5, 6, 7}, 0},  // onto itself: nothing
  };
  for (const Case& c : cases) {
    const auto changes = MoveSlots(rows, c.sources, c.target);
    QVERIFY(changes);
    QCOMPARE(changes->size(), c.changed);
    const auto order = Order(Applied(rows, *changes));
    QCOMPARE(std::vector<int>(order.begin(), order.begin() + 8), c.first_eight);
    auto sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int p = 0; p < kSlotCount; ++p) QCOMPARE(sorted[static_cast<std::size_t>(p)], p);
  }
  // A block dropped near the end stays whole.
  const auto order = Order(Applied(rows, *MoveSlots(rows, {0, 1, 2}, 63)));
  QCOMPARE(std::vector<int>(order.end() - 3, order.end()), (std::vector<int>{0, 1, 2}));
}

void SlotEditsTest::moveNeedsKnownSlots() {
  Rows rows = ReadBank();
  rows[6].device.reset();
  QVERIFY(!MoveSlots(rows, {2}, 8));  // 6 would move
  QVERIFY(MoveSlots(rows, {2}, 5));   // 6 stays
  rows[6].cells = CellsOf(SlotImage{Field("set"), {0xF0, 0xF7}});
  QVERIFY(MoveSlots(rows, {2}, 8));   // known from the table
}

void SlotEditsTest::pasteStopsAtTheLastPosition() {
  const Rows rows = ReadBank();
  const std::vector<SlotCells> copied(3, CellsOf(SlotImage{Field("x"), {0xF0, 0xF7}}));
  const auto changes = PasteSlots(rows, 62, copied);
  QCOMPARE(changes.size(), std::size_t{2});
  QCOMPARE(changes.back().position, 63);
  QCOMPARE(changes.front().before, Shown(rows[62]));
}

void SlotEditsTest::stateAndChangedCells() {
  SlotRow r;
  QCOMPARE(StateOf(r), SlotState::kNotRead);
  r.cells.message = Message{0xF0, 0xF7};
  QVERIFY(MessageChanged(r) && !DescriptionChanged(r));  // set while the device is unknown
  QCOMPARE(StateOf(r), SlotState::kChanged);
  r.device = SlotImage{Field(""), {0xF0, 0xF7}};
  QCOMPARE(StateOf(r), SlotState::kRead);  // the same as the device
  r.cells.description = Field("a");
  QCOMPARE(StateOf(r), SlotState::kChanged);
  r.mark = TransferMark::kFailed;
  QCOMPARE(StateOf(r), SlotState::kFailed);
  r.mark = TransferMark::kWriting;
  QCOMPARE(StateOf(r), SlotState::kWriting);
  r.mark = TransferMark::kWritten;
  QCOMPARE(StateOf(r), SlotState::kChanged);  // edited again after the write
  r.cells.description = r.device->description;
  QCOMPARE(StateOf(r), SlotState::kWritten);
  QCOMPARE(Wanted({std::nullopt, Message{0x01}}, *r.device), (SlotImage{Field(""), {0x01}}));
}

void SlotEditsTest::readBackView() {
  QCOMPARE(ReadBackView({0xF0, 0x01, 0xF7}), std::optional<Message>(Message{0xF0, 0x01, 0xF7}));
  QCOMPARE(ReadBackView({0xF0, 0xF7, 0x05}), std::optional<Message>(Message{0xF0, 0xF7}));
  QCOMPARE(ReadBackView({0xF7, 0x01}), std::optional<Message>());  // F7 as the first byte does not end it
  QCOMPARE(ReadBackView({}), std::optional<Message>());
  Message sixteen(16, 0x01);
  sixteen[15] = 0xF7;
  QCOMPARE(ReadBackView(sixteen), std::optional<Message>(sixteen));
}

void SlotEditsTest::clipboardRoundTripAndRefusals() {
  const SlotCells a = CellsOf(SlotImage{Field("Žluťoučký kůň"), {0xF0, 0x41, 0xF7}});
  const SlotCells b = CellsOf(SlotImage{Field(""), {}});
  const auto data = SlotsToMime({{2, a}, {3, b}});
  QCOMPARE(SlotsFromMime(*data).entries, (std::vector<SlotCells>{a, b}));
  QVERIFY(data->text().startsWith("2\t"));

  for (const QByteArray& bad : {QByteArray("20202020 F0F7"), QByteArray("0720202020202020202020202020202020 F0F7"),
                               QByteArray(32, '2') + " F0F7F0F7F0F7F0F7F0F7F0F7F0F7F0F7F0", QByteArray("junk")}) {
    QMimeData m;
    m.setData(kSlotsMimeType, bad);
    QVERIFY2(SlotsFromMime(m).entries.empty(), bad.constData());
  }
  // The text form alone is taken back, its fields held to the entry rules.
  QMimeData text_only;
  text_only.setText(data->text());
  QCOMPARE(SlotsFromMime(text_only).entries, (std::vector<SlotCells>{a, CellsOf(SlotImage{Field(""), {0xF0, 0xF7}})}));
  // Each bad line is named, and the good ones between them are taken.
  const struct {
    QString line;
    int position;
    EntryFault fault;
  } bad_lines[] = {
      {"2\tx\tF0 01", 2, EntryFault::kMessageNoEnd},
      {"x\tx\tF0 F7", -1, EntryFault::kNotAnEntry},
      {"2\tx", -1, EntryFault::kNotAnEntry},
      {"F0 F7", -1, EntryFault::kNotAnEntry},
      {"2\t" + QString(17, 'x') + "\tF0 F7", 2, EntryFault::kDescriptionTooLong},
  };
  for (const auto& bad : bad_lines) {
    QMimeData m;
    m.setText("1\tdobrý\tF0 01 F7\n" + bad.line + "\n3\tdalší\tF0 03 F7\n");
    const PastedSlots pasted = SlotsFromMime(m);
    QCOMPARE(pasted.entries.size(), std::size_t{2});
    QCOMPARE(pasted.refused.size(), std::size_t{1});
    QCOMPARE(pasted.refused[0].entry, 1);
    QCOMPARE(pasted.refused[0].position, bad.position);
    QCOMPARE(static_cast<int>(pasted.refused[0].fault), static_cast<int>(bad.fault));
  }
}

void SlotEditsTest::entryTexts() {
  QCOMPARE(MessageText({0xF0, 0x0A, 0xF7}), std::string("F0 0A F7"));
  QCOMPARE(DescriptionText(Field(" a b")), std::string(" a b"));
  QCOMPARE(MessageFromText(" f0 0a F7 ").value(), (Message{0xF0, 0x0A, 0xF7}));
  // An emptied cell is the blank message.
  QCOMPARE(MessageFromText("").value(), (Message{0xF0, 0xF7}));
  QCOMPARE(MessageFromText("  ").value(), (Message{0xF0, 0xF7}));
  // Each fault has its reason, said as soon as no further typing can mend
  // it: a digit waiting for its pair, or an F7 still to come, is no fault
  // while typing, only in a finished entry.
  using P = EntryProblem;
  struct Fault {
    std::string typed;
    P finished;
    std::optional<P> typing;
  };
  const std::string fifteen = "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E";
  const Fault faults[] = {
      {"F0 0", P::kDataOddDigits, {}},
      {"F 0", P::kDataOddDigits, {}},
      {"F0 G7", P::kDataBadChar, P::kDataBadChar},
      {std::string(33, '0'), P::kDataTooLong, P::kDataTooLong},
      {"41 10", P::kDataNoF0, P::kDataNoF0},
      {"4", P::kDataOddDigits, P::kDataNoF0},
      {"F7", P::kDataNoF0, P::kDataNoF0},
      {"F0 90 F7", P::kDataHighByte, P::kDataHighByte},
      {"F0 8", P::kDataOddDigits, P::kDataHighByte},
      {"F0 F", P::kDataOddDigits, {}},
      {"F0 01", P::kDataNoF7, {}},
      {fifteen, P::kDataNoF7, {}},
      {fifteen + " 0F", P::kDataNoF7, P::kDataNoF7},
      {"F0 F7 01", P::kDataAfterF7, P::kDataAfterF7},
      {"F0 F7 0", P::kDataOddDigits, P::kDataAfterF7},
  };
  for (const Fault& f : faults) {
    QCOMPARE(MessageFromText(f.typed).error(), f.finished);
    QCOMPARE(DataTypingProblem(f.typed), f.typing);
  }
  QCOMPARE(MessageFromText(fifteen + " F7").value().size(), std::size_t{16});
  QCOMPARE(DescriptionFromText("Přepnout").value(), Field("P\xF8" "epnout"));
  QCOMPARE(DescriptionFromText(std::string(16, 'x')).value(), std::string(16, 'x'));
  QCOMPARE(DescriptionFromText("tab\there").error(), EntryProblem::kDescriptionControl);
}

QTEST_APPLESS_MAIN(SlotEditsTest)
#include "slot_edits_test.moc"
