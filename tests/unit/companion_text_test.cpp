// The companion's words: positions and slot lists, the command line's Czech
// errors.

#include <gtest/gtest.h>

#include "cli/arguments.h"
#include "cli/plan.h"
#include "cli/plan_error_text.h"
#include "cli/slot_list.h"
#include "core/version.h"

namespace pelikor::cli {
namespace {

// A request of length bytes as hex text: F0, data 11, F7.
std::string RequestOf(int length) {
  // The loop starts at 2 because F0 and F7 count towards length: RequestOf(17) puts fifteen data
  // bytes between them. A length below 2 would still give the two bytes F0 F7.
  std::string text = "F0";
  for (int i = 2; i < length; ++i) text += " 11";
  return text + " F7";
}


// One position and a slot list share the range 0 to 63 but part ways on empty text: ParsePosition
// refuses it, ParseSlotList takes it for all 64 slots.
TEST(Positions, PlainDecimalOnly) {
  // A leading zero does not mean octal: 010 is ten, not eight. 64 is the first number past the
  // last slot, and 99999999999 exceeds a 32-bit int, so it must be refused and not wrap round into
  // the range.
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"0", 0},          {"9", 9},          {"63", 63},         {"010", 10},       {"64", std::nullopt},
      {"0x10", std::nullopt}, {"$10", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
      {" 1", std::nullopt},   {"1 ", std::nullopt},  {"", std::nullopt},   {"99999999999", std::nullopt},
  };
  for (const auto& [text, position] : cases) EXPECT_EQ(ParsePosition(text), position) << text;
  // Slot 2 is named twice, by the range 0-2 and again after the 9, and comes out once. The result
  // is in ascending order, not in the order typed.
  EXPECT_EQ(ParseSlotList("0-2,9,2"), (std::vector<int>{0, 1, 2, 9}));
  EXPECT_EQ(ParseSlotList("")->size(), 64u);
  // One bad part spoils the whole list: in "1," the 1 is valid, yet nothing is returned. A range
  // needs both its ends, the lower one first.
  for (const char* bad : {"5-2", "0x1", "1,", ",1", "1-", "-1", "1-2-3", "64", "a"})
    EXPECT_FALSE(ParseSlotList(bad)) << bad;
}

TEST(Arguments, UsageErrorsInCzech) {
  // Each row holds the arguments and the error without the help hint, which the loop adds. An
  // empty value, as in --port "", gives the same message as a missing option, while an option that
  // ends the line is told it needs a value. Among the collection's commands, put 3 5 asks for a
  // port, but import with nothing after it asks for a path.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"probe"}, "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).\n"},
      {{"--port", "p"}, "Zadejte jeden příkaz: ports, probe, read, write, backup, restore, compare, undo, midi-ports, send, capture "
                           "nebo collection.\n"},
      {{"collection"}, "Zadejte příkaz sbírky: import, find, show, put, add, sets, save-set, apply-set nebo export.\n"},
      {{"collection", "put", "3", "5"}, "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).\n"},
      {{"collection", "import"}, "Chybí CESTA.\n"},
      {{"collection", "export", "a.syx", "--tag", "x", "--set", "y"}, "Neplatné argumenty.\n"},
      {{"--port", "p", "probe", "read"}, "Nečekaný argument: read\n"},
      {{"--port", "p", "--bogus", "probe"}, "Nečekaný argument: --bogus\n"},
      {{"--port", "p", "read"}, "Chybí POZICE.\n"},
      {{"--port", "p", "read", "1", "2"}, "Nečekaný argument: 2\n"},
      {{"--port", "p", "write", "1", "--data", "F0F7"}, "Chybí --description.\n"},
      {{"--port", "p", "backup"}, "Chybí SOUBOR.\n"},
      {{"--port", "p", "backup", "b.json", "--slots"}, "Volba --slots potřebuje hodnotu.\n"},
      {{"--port"}, "Volba --port potřebuje hodnotu.\n"},
      {{"--port", "", "probe"}, "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).\n"},
      {{"send", "1", "--midi", "x"}, "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).\n"},
      {{"--port", "p", "send", "1"}, "Chybí volba --midi: port MIDI (jména a čísla vypíše pelikor-cli midi-ports).\n"},
      {{"--port", "p", "capture", "1", "--midi", ""},
       "Chybí volba --midi: port MIDI (jména a čísla vypíše pelikor-cli midi-ports).\n"},
      {{"--port", "p", "capture", "--midi", "x"}, "Chybí POZICE.\n"},
      {{"--port", "p", "send", "1", "--midi", "x", "--full"}, "Nečekaný argument: --full\n"},
      {{"ports", "COM1"}, "Nečekaný argument: COM1\n"},
  };
  for (const auto& [args, said] : cases) {
    // A fresh console for each row, so that the exact comparison of err sees this row's output
    // alone.
    RecordingConsole console;
    const auto r = ParseArguments(args, console);
    // An ASSERT, because r.error() below has a meaning only when the parse was refused.
    ASSERT_FALSE(r.ok()) << said;
    EXPECT_EQ(r.error(), Exit::kUsage) << said;
    // The whole text is compared, so the parser must report one fault and then the hint; a second
    // message would fail the row.
    EXPECT_EQ(console.err, said + "Nápověda: pelikor-cli --help\n");
    EXPECT_TRUE(console.out.empty());
  }
}

// ports --probe alone probes every listed port; with names, those only.
TEST(Arguments, PortsProbeTakesTheNamesOfThePortsToProbe) {
  // The list named is empty both for plain ports and for a bare --probe, so the flag probe is what
  // tells the two apart. A flag after the names is not taken for a port: --json after /dev/ttyUSB0
  // still leaves two names.
  const struct {
    std::vector<std::string> args;
    bool probe;
    std::vector<std::string> named;
  } cases[] = {
      {{"ports"}, false, {}},
      {{"ports", "--probe"}, true, {}},
      {{"ports", "--probe", "--json"}, true, {}},
      {{"ports", "--probe", "COM1", "/dev/ttyUSB0", "--json"}, true, {"COM1", "/dev/ttyUSB0"}},
      {{"ports", "--json", "--probe", "/dev/ttyS0"}, true, {"/dev/ttyS0"}},
  };
  for (const auto& c : cases) {
    RecordingConsole console;
    const auto r = ParseArguments(c.args, console);
    ASSERT_TRUE(r.ok()) << console.err;
    EXPECT_EQ(r->command, CommandKind::kPorts);
    EXPECT_EQ(r->probe, c.probe) << c.args.size();
    EXPECT_EQ(r->probe_ports, c.named);
  }
}

// The collection's commands: which need no port, and what each takes.
TEST(Arguments, CollectionCommandsTakeTheirArgumentsAndOnlyTheDeviceOnesAPort) {
  RecordingConsole console;
  // The word collection is the command, --collection the option that names its file; both may
  // stand in one line. No --port is given, and the parse still succeeds.
  const auto find = ParseArguments({"collection", "--collection", "s.sqlite", "find", "jv pad", "--tag", "Roland"}, console);
  ASSERT_TRUE(find.ok()) << console.err;
  EXPECT_EQ(find->command, CommandKind::kCollection);
  EXPECT_EQ(find->collection.command, CollectionCommand::kFind);
  EXPECT_EQ(find->collection.file, "s.sqlite");
  EXPECT_EQ(find->collection.text, "jv pad");
  EXPECT_EQ(find->collection.tag, "Roland");
  // The order of the two numbers matters: the first is the entry's id, the second the slot, so
  // this puts entry 12 into position 9. Both are still text at this stage.
  const auto put = ParseArguments({"--port", "p", "collection", "put", "12", "9", "--no-undo"}, console);
  ASSERT_TRUE(put.ok()) << console.err;
  EXPECT_EQ(put->collection.command, CollectionCommand::kPut);
  EXPECT_EQ(put->collection.id, "12");
  EXPECT_EQ(put->position, "9");
  EXPECT_FALSE(put->undo);
  const auto exported = ParseArguments({"collection", "export", "k.json", "--set", "Koncert"}, console);
  ASSERT_TRUE(exported.ok()) << console.err;
  // An export goes by tag or by set, and the usage errors above refuse the two together. by_set
  // records that name holds a set's name.
  EXPECT_TRUE(exported->collection.by_set);
  EXPECT_EQ(exported->collection.name, "Koncert");
  const auto import = ParseArguments({"collection", "import", "a", "b/c.syx"}, console);
  ASSERT_TRUE(import.ok()) << console.err;
  EXPECT_EQ(import->collection.paths, (std::vector<std::string>{"a", "b/c.syx"}));
}

TEST(Arguments, HelpVersionAndTheFlags) {
  RecordingConsole help;
  const auto h = ParseArguments({"--help"}, help);
  // Help and version come back as not ok although nothing went wrong: the error value is an exit
  // code, here kDone. A caller must therefore not treat every refused parse as a usage error.
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.error(), Exit::kDone);
  for (const char* part : {"Použití: pelikor-cli [VOLBY] PŘÍKAZ", "Příkazy:", "Volby:", "Návratové kódy:",
                           "  2  chybné zadání", "  3  soubor zálohy nelze zapsat", "  4  práce byla přerušena",
                           "  5  compare: sloty v zařízení se od souboru liší", "restore", "compare"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // The English headings must not show through beside the Czech ones.
  EXPECT_EQ(help.out.find("OPTIONS"), std::string::npos);
  EXPECT_EQ(help.out.find("SUBCOMMAND"), std::string::npos);

  RecordingConsole version;
  EXPECT_EQ(ParseArguments({"--version"}, version).error(), Exit::kDone);
  EXPECT_EQ(version.out, "pelikor-cli " + std::string(kVersion) + "\n");

  RecordingConsole quiet;
  // Empty is not missing here: --description "" passes, while the usage errors refuse a write with
  // no --description at all. The position stays as typed, "010", since turning it into a number is
  // left to MakePlan.
  const auto w = ParseArguments({"--port", "p", "write", "010", "--description", "", "--data", "", "--no-verify",
                                 "--full"},
                                quiet);
  ASSERT_TRUE(w.ok()) << quiet.err;
  EXPECT_EQ(w->command, CommandKind::kWrite);
  EXPECT_EQ(w->position, "010");
  EXPECT_EQ(w->description, "");
  EXPECT_FALSE(w->verify);
  EXPECT_TRUE(w->full);
  // Without --full the flag stays false, and --verify may be spelled out.
  const auto old = ParseArguments({"--port", "p", "restore", "b.json", "--verify"}, quiet);
  ASSERT_TRUE(old.ok());
  EXPECT_TRUE(old->verify);
  EXPECT_FALSE(old->full);
}

TEST(Seconds, DecimalWithPointOrCommaUpToADay) {
  using std::chrono::milliseconds;
  // The result is in whole milliseconds, from 1 up to a day: 0.0001 s is a tenth of a millisecond
  // and is refused, 86400.001 s is one millisecond too many. Digits must stand on both sides of
  // the point or comma. 1e3 and inf, which strtod would read, are refused too.
  const std::pair<std::string, std::optional<milliseconds>> cases[] = {
      {"10", milliseconds(10000)},  {"2.5", milliseconds(2500)}, {"2,5", milliseconds(2500)},
      {"0.001", milliseconds(1)},   {"86400", milliseconds(86'400'000)}, {"007", milliseconds(7000)},
      {"0", std::nullopt},          {"0.0", std::nullopt},       {"0.0001", std::nullopt},
      {"86400.001", std::nullopt},  {"9999999", std::nullopt},   {"-1", std::nullopt},
      {"1e3", std::nullopt},        {".5", std::nullopt},        {"5.", std::nullopt},
      {"1.2.3", std::nullopt},      {" 5", std::nullopt},        {"", std::nullopt},
      {"inf", std::nullopt},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(ParseSeconds(text), ms) << text;
}

// The MIDI commands: midi-ports needs no serial port; the MIDI system is
// named either way round; a bad --timeout or system is refused before anything opens.
TEST(Arguments, TheMidiCommands) {
  RecordingConsole console;
  const auto ports = ParseArguments({"midi-ports", "--midi-system", "JACK"}, console);
  ASSERT_TRUE(ports.ok()) << console.err;
  // The work is split in two: ParseArguments sorts the words into fields, MakePlan checks and
  // converts their values, so the text "JACK" becomes kJack here.
  const auto ports_plan = MakePlan(*ports);
  ASSERT_TRUE(ports_plan.ok());
  EXPECT_EQ(ports_plan->command, CommandKind::kMidiPorts);
  EXPECT_EQ(ports_plan->midi_system, midi::MidiApiChoice::kJack);

  // "07" becomes position 7 and "2,5" becomes 2500 ms. What is not given takes its default: the
  // system is kAuto, and both diff_only and verify are on.
  const auto capture = ParseArguments({"--port", "p", "capture", "07", "--midi", "Synth:in 1", "--timeout", "2,5"}, console);
  ASSERT_TRUE(capture.ok()) << console.err;
  const auto plan = MakePlan(*capture);
  ASSERT_TRUE(plan.ok()) << PlanErrorText(plan.error());
  EXPECT_EQ(plan->position, 7);
  EXPECT_EQ(plan->midi, "Synth:in 1");
  EXPECT_EQ(plan->midi_system, midi::MidiApiChoice::kAuto);
  EXPECT_EQ(plan->timeout, std::chrono::milliseconds(2500));
  EXPECT_TRUE(plan->options.diff_only);
  EXPECT_TRUE(plan->options.verify);
  const auto send = MakePlan(*ParseArguments({"--port", "p", "send", "63", "--midi", "0"}, console));
  ASSERT_TRUE(send.ok());
  EXPECT_EQ(send->position, 63);
  // Without --timeout the value is unset, not zero, so it must be tested before it is read. The
  // interval, by contrast, has a default of 100 ms.
  EXPECT_FALSE(send->timeout);
  EXPECT_EQ(send->interval, std::chrono::milliseconds(100));
  const auto many = MakePlan(*ParseArguments({"--port", "p", "send", "0-2,9", "--midi", "0", "--interval", "250"}, console));
  ASSERT_TRUE(many.ok());
  EXPECT_EQ(many->positions, (std::vector<int>{0, 1, 2, 9}));
  EXPECT_EQ(many->interval, std::chrono::milliseconds(250));
  const auto ask = MakePlan(*ParseArguments(
      {"--port", "p", "capture", "8-15", "--midi", "in", "--request", "F0 7E 7F 06 01 F7", "--to", "out"}, console));
  ASSERT_TRUE(ask.ok());
  // A range includes both its ends: 8 to 15 is eight slots.
  EXPECT_EQ(ask->positions.size(), 8u);
  EXPECT_EQ(ask->request, (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
  EXPECT_EQ(ask->to, "out");
  // A request is no slot: longer than 16 bytes is taken, up to the limit.
  for (const int length : {17, 42, 256}) {
    // 256 bytes is the longest request taken; the refused rows below try 257.
    const auto longer = MakePlan(
        *ParseArguments({"--port", "p", "capture", "8", "--midi", "in", "--request", RequestOf(length), "--to", "out"}, console));
    ASSERT_TRUE(longer.ok()) << length;
    EXPECT_EQ(longer->request.size(), static_cast<std::size_t>(length));
  }

  // Each row gets through ParseArguments and is refused by MakePlan. An empty position is refused
  // although ParseSlotList("") means all 64 slots, so an empty word cannot make a capture run over
  // the whole device. F0 01 F7 is a complete message, but it has no --to to go with it.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--port", "p", "capture", "1", "--midi", "x", "--timeout", "0"},
       "Volba --timeout potřebuje počet sekund větší než 0 a nejvýše 86400 (např. 10 nebo 2,5): 0"},
      {{"--port", "p", "send", "1", "--midi", "x", "--midi-system", "oss"}, "Systém MIDI musí být alsa nebo jack: oss"},
      {{"--port", "p", "send", "64", "--midi", "x"}, "Pozice musí být číslo od 0 do 63 nebo seznam pozic jako 0-7 nebo 1,5,9: 64"},
      {{"--port", "p", "capture", "", "--midi", "x"}, "Pozice musí být číslo od 0 do 63 nebo seznam pozic jako 0-7 nebo 1,5,9: "},
      {{"--port", "p", "send", "1", "--midi", "x", "--interval", "1.5"},
       "Pauza --interval musí být celé číslo milisekund od 0 do 60000: 1.5"},
      {{"--port", "p", "capture", "1", "--midi", "x", "--request", "F0 01 F7"}, "Volby --request a --to patří k sobě: zadejte obě."},
      {{"--port", "p", "capture", "1", "--midi", "x", "--request", "90 40 7F", "--to", "y"},
       "Žádost --request musí být úplná zpráva SysEx F0 … F7 šestnáctkově, nejvýše 256 bajtů: 90 40 7F"},
      {{"--port", "p", "capture", "1", "--midi", "x", "--request", RequestOf(257), "--to", "y"},
       "Žádost --request musí být úplná zpráva SysEx F0 … F7 šestnáctkově, nejvýše 256 bajtů: " + RequestOf(257)},
  };
  for (const auto& [args, said] : refused) {
    const auto r = ParseArguments(args, console);
    ASSERT_TRUE(r.ok()) << console.err;
    const auto p = MakePlan(*r);
    ASSERT_FALSE(p.ok()) << said;
    // The text is the sentence alone, without the line end and help hint that follow a usage
    // error.
    EXPECT_EQ(PlanErrorText(p.error()), said);
  }
  // None of the parses above wrote an error: the refusals travelled in MakePlan's result, not
  // through the console.
  EXPECT_TRUE(console.err.empty());
}

}  // namespace
}  // namespace pelikor::cli
