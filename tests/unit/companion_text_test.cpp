// The companion's words: Czech counts, positions and slot lists, the command
// line's Czech errors, the system's reasons.

#include <gtest/gtest.h>

#include <cerrno>

#include "cli/arguments.h"
#include "cli/plural.h"
#include "cli/slot_list.h"
#include "core/errno_text.h"

namespace pelikor::cli {
namespace {

TEST(Plural, CzechFormsByNumber) {
  const std::pair<long long, std::string> cases[] = {
      {0, "0 slotů"},  {1, "1 slot"},   {2, "2 sloty"},  {3, "3 sloty"},   {4, "4 sloty"},   {5, "5 slotů"},
      {11, "11 slotů"}, {12, "12 slotů"}, {21, "21 slotů"}, {22, "22 slotů"}, {64, "64 slotů"}, {101, "101 slotů"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(Count(n, kSlots), text);
  EXPECT_EQ(Count(1, kMessages), "1 zpráva");
  EXPECT_EQ(Count(3, kMessages), "3 zprávy");
  EXPECT_EQ(Count(7, kMessages), "7 zpráv");
  EXPECT_EQ(Count(2, kCells), "2 buňky");
  EXPECT_EQ(Count(16, kCells), "16 buněk");
}

TEST(Positions, PlainDecimalOnly) {
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"0", 0},          {"9", 9},          {"63", 63},         {"010", 10},       {"64", std::nullopt},
      {"0x10", std::nullopt}, {"$10", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
      {" 1", std::nullopt},   {"1 ", std::nullopt},  {"", std::nullopt},   {"99999999999", std::nullopt},
  };
  for (const auto& [text, position] : cases) EXPECT_EQ(ParsePosition(text), position) << text;
  EXPECT_EQ(ParseSlotList("0-2,9,2"), (std::vector<int>{0, 1, 2, 9}));
  EXPECT_EQ(ParseSlotList("")->size(), 64u);
  for (const char* bad : {"5-2", "0x1", "1,", ",1", "1-", "-1", "1-2-3", "64", "a"})
    EXPECT_FALSE(ParseSlotList(bad)) << bad;
}

TEST(Arguments, UsageErrorsInCzech) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"probe"}, "Chybí volba --port: sériový port zařízení (např. COM1 nebo /dev/ttyUSB0).\n"},
      {{"--port", "p"}, "Zadejte jeden příkaz: probe, read, write, backup nebo restore.\n"},
      {{"--port", "p", "probe", "read"}, "Nečekaný argument: read\n"},
      {{"--port", "p", "--bogus", "probe"}, "Nečekaný argument: --bogus\n"},
      {{"--port", "p", "read"}, "Chybí POZICE.\n"},
      {{"--port", "p", "read", "1", "2"}, "Nečekaný argument: 2\n"},
      {{"--port", "p", "write", "1", "--data", "F0F7"}, "Chybí --description.\n"},
      {{"--port", "p", "backup"}, "Chybí SOUBOR.\n"},
      {{"--port", "p", "backup", "b.json", "--slots"}, "Volba --slots potřebuje hodnotu.\n"},
      {{"--port"}, "Volba --port potřebuje hodnotu.\n"},
  };
  for (const auto& [args, said] : cases) {
    RecordingConsole console;
    const auto r = ParseArguments(args, console);
    ASSERT_FALSE(r.ok()) << said;
    EXPECT_EQ(r.error(), Exit::kUsage) << said;
    EXPECT_EQ(console.err, said + "Nápověda: pelikor-cli --help\n");
    EXPECT_TRUE(console.out.empty());
  }
}

TEST(Arguments, HelpVersionAndTheFlags) {
  RecordingConsole help;
  const auto h = ParseArguments({"--help"}, help);
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.error(), Exit::kDone);
  for (const char* part : {"Použití: pelikor-cli [VOLBY] PŘÍKAZ", "Příkazy:", "Volby:", "Návratové kódy:",
                           "  2  chybné zadání", "restore"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  EXPECT_EQ(help.out.find("OPTIONS"), std::string::npos);
  EXPECT_EQ(help.out.find("SUBCOMMAND"), std::string::npos);

  RecordingConsole version;
  EXPECT_EQ(ParseArguments({"--version"}, version).error(), Exit::kDone);
  EXPECT_EQ(version.out, "pelikor-cli " PELIKOR_VERSION "\n");

  RecordingConsole quiet;
  const auto w = ParseArguments({"--port", "p", "write", "010", "--description", "", "--data", "", "--no-verify",
                                 "--full"},
                                quiet);
  ASSERT_TRUE(w.ok()) << quiet.err;
  EXPECT_EQ(w->command, CommandKind::kWrite);
  EXPECT_EQ(w->position, "010");
  EXPECT_EQ(w->description, "");
  EXPECT_FALSE(w->verify);
  EXPECT_TRUE(w->full);
  const auto old = ParseArguments({"--port", "p", "restore", "b.json", "--verify"}, quiet);
  ASSERT_TRUE(old.ok());
  EXPECT_TRUE(old->verify);
  EXPECT_FALSE(old->full);
}

TEST(ErrnoText, CzechForWhatPortsAndFilesSay) {
  EXPECT_EQ(ErrnoText(ENOENT), "soubor nebo složka neexistuje");
  EXPECT_EQ(ErrnoText(EACCES), "přístup odepřen");
  EXPECT_EQ(ErrnoText(EBUSY), "zařízení je zaneprázdněno");
  EXPECT_EQ(ErrnoText(ENOSPC), "na disku není místo");
  EXPECT_EQ(ErrnoText(123456), "systémová chyba 123456");
}

}  // namespace
}  // namespace pelikor::cli
