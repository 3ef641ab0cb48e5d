/*
 * Turns the argument list into one Request, or into the exit code the program ends with. CLI11
 * options are bound to the fields of a single local Request, so parsing fills them directly and a
 * field whose option is absent keeps its default. After the parse the chosen command is mapped to
 * its kind, and the options CLI11 cannot judge by itself, the serial port above all, are checked.
 * Help and version go to the console's output and end with kDone; a wrong command line goes to its
 * error output in Czech and ends with kUsage.
 */
#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include "cli/cli_messages.h"
#include "core/version.h"
#include "wording/format.h"
#include "wording/help_format.h"

namespace pelikor::cli {

using wording::Format;

namespace {

// The texts are string_view constants while CLI11 takes std::string, so each one handed over is
// copied here.
std::string S(std::string_view s) { return std::string(s); }

// The names CLI11 puts before the first ':' of its message, or after the
// last ": " for unexpected arguments.
std::string Before(const std::string& what, char c) { return what.substr(0, what.find(c)); }
// Without the separator the whole text comes back, as it does from Before. "a: b: c" cut at ": "
// gives "c".
std::string AfterLast(const std::string& what, std::string_view sep) {
  const auto at = what.rfind(sep);
  return at == std::string::npos ? what : what.substr(at + sep.size());
}

// Only newlines at the end go, spaces stay: "text\n\n" becomes "text". The empty() test keeps
// back() from being called once a text of newlines alone is used up.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The exception's type picks the Czech sentence; CLI11's English message serves only to find the
// name of the option or argument concerned. The cuts therefore depend on how CLI11 words its
// messages, and a library update can change what they yield.
std::string UsageErrorText(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) return Format(msg::kUnexpected, AfterLast(what, ": "));
  if (dynamic_cast<const CLI::RequiredError*>(&e)) {
    // rfind with start 0 can match only at the beginning, so this is a prefix test for CLI11's "A
    // subcommand is required".
    if (what.rfind("A subcommand", 0) == 0) return S(msg::kNeedCommand);
    // "POZICE is required" leaves "POZICE", and the user reads "Chybí POZICE."
    const std::string name = what.substr(0, what.find(" is required"));
    if (name == "--midi") return S(msg::kNeedMidi);
    return Format(msg::kNeedArgument, name);
  }
  // CLI11 puts the option before the colon, so a --port without its value is reported as "Volba
  // --port potřebuje hodnotu."
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) return Format(msg::kNeedValue, Before(what, ':'));
  // Whatever has no branch above ends here, for instance --tag together with --set in collection
  // export.
  return S(msg::kBadArguments);
}

}  // namespace

// put and apply-set write slots, add and save-set read them; the other five get along with the
// collection file. ParseArguments demands --port by this answer, so a new collection command that
// talks to the device has to be listed here.
bool UsesDevice(CollectionCommand c) {
  return c == CollectionCommand::kPut || c == CollectionCommand::kAdd || c == CollectionCommand::kSaveSet ||
         c == CollectionCommand::kApplySet;
}

Result<Request, Exit> ParseArguments(const std::vector<std::string>& args, Console& console) {
  Request r;
  CLI::App app{S(msg::kAbout), "pelikor-cli"};
  // On Windows CLI11 would take a path such as /data/b.json for an option.
  app.allow_windows_style_options(false);
  // A CLI11 subcommand copies formatter, option defaults and footer from its parent at the moment
  // it is created. These settings must therefore precede the first call of command, and the footer
  // is set only after the last one.
  app.formatter(wording::CzechHelpFormatter(34));
  app.option_defaults()->group(S(msg::kOptionsGroup));
  app.set_help_flag("-h,--help", S(msg::kHelpFlag))->group(S(msg::kOptionsGroup));
  app.set_version_flag("--version", "pelikor-cli " + std::string(kVersion), S(msg::kVersionFlag))
      ->group(S(msg::kOptionsGroup));
  // Exactly one command: with none CLI11 throws the RequiredError that UsageErrorText turns into
  // kNeedCommand.
  app.require_subcommand(1, 1);
  // Required by every command but ports and midi-ports: checked after parsing.
  app.add_option("--port", r.port, S(msg::kOptPort))->type_name(S(msg::kTypePort));
  app.add_flag("--trace", r.trace, S(msg::kOptTrace));

  // Several commands bind the same field of r, such as file, slots or position. That works because
  // only one command can be parsed, so only its options write there.
  const auto command = [&](const char* name, std::string_view about) {
    CLI::App* c = app.add_subcommand(name, S(about));
    c->group(S(msg::kCommandsGroup));
    c->option_defaults()->group(S(msg::kOptionsGroup));
    // The help flag is created together with the subcommand, before the new option defaults apply,
    // so it has to be put in the group separately.
    c->get_help_ptr()->group(S(msg::kOptionsGroup));
    return c;
  };
  const auto position = [&](CLI::App* c) {
    c->add_option("POZICE", r.position, S(msg::kArgPosition))->type_name("")->required();
  };
  const auto writing = [&](CLI::App* c) {
    c->add_flag_function("--no-verify", [&r](std::int64_t) { r.verify = false; }, S(msg::kOptNoVerify));
    // Does nothing, since verify starts as true. Given with --no-verify, the latter wins in either
    // order.
    c->add_flag_function("--verify", [](std::int64_t) {}, S(msg::kOptVerify));
    c->add_flag("--full", r.full, S(msg::kOptFull));
    c->add_flag_function("--no-undo", [&r](std::int64_t) { r.undo = false; }, S(msg::kOptNoUndo));
  };

  // An empty port_help means the command has no --midi at all, as for midi-ports, which only
  // lists; send and capture pass a text and the option becomes required.
  const auto midi_options = [&](CLI::App* c, std::string_view port_help) {
    if (!port_help.empty())
      c->add_option("--midi", r.midi, S(port_help))->type_name(S(msg::kTypeMidiPort))->required();
    c->add_option("--midi-system", r.midi_system, S(msg::kOptMidiSystem))->type_name(S(msg::kTypeMidiSystem));
  };

  CLI::App* ports = command("ports", msg::kCmdPorts);
  ports->add_flag("--json", r.json, S(msg::kOptPortsJson));
  // The minimum of 0 values lets --probe stand alone. The pointer is kept because the vector
  // cannot tell later whether the option was given: it ends up empty for a bare --probe and for
  // none.
  CLI::Option* probe_option = ports->add_option("--probe", r.probe_ports, S(msg::kOptPortsProbe))
                                  ->expected(0, CLI::detail::expected_max_vector_size)
                                  ->type_name(S(msg::kTypePorts));
  CLI::App* probe = command("probe", msg::kCmdProbe);
  CLI::App* read = command("read", msg::kCmdRead);
  position(read);
  CLI::App* write = command("write", msg::kCmdWrite);
  position(write);
  write->add_option("--description", r.description, S(msg::kOptDescription))->type_name(S(msg::kTypeText))->required();
  write->add_option("--data", r.data, S(msg::kOptData))->type_name(S(msg::kTypeHex))->required();
  writing(write);
  CLI::App* backup = command("backup", msg::kCmdBackup);
  backup->add_option("SOUBOR", r.file, S(msg::kArgBackupFile))->type_name("")->required();
  backup->add_option("--slots", r.slots, S(msg::kOptBackupSlots))->type_name(S(msg::kTypeList));
  CLI::App* restore = command("restore", msg::kCmdRestore);
  restore->add_option("SOUBOR", r.file, S(msg::kArgBackupFile))->type_name("")->required();
  restore->add_option("--slots", r.slots, S(msg::kOptRestoreSlots))->type_name(S(msg::kTypeList));
  writing(restore);
  CLI::App* compare = command("compare", msg::kCmdCompare);
  compare->add_option("SOUBOR", r.file, S(msg::kArgBackupFile))->type_name("")->required();
  compare->add_option("--slots", r.slots, S(msg::kOptCompareSlots))->type_name(S(msg::kTypeList));
  CLI::App* undo = command("undo", msg::kCmdUndo);
  // Not required: without it r.file stays empty, which stands for the newest undo file.
  undo->add_option("SOUBOR", r.file, S(msg::kArgUndoFile))->type_name("");
  undo->add_flag_function("--no-undo", [&r](std::int64_t) { r.undo = false; }, S(msg::kOptNoUndo));
  CLI::App* midi_ports = command("midi-ports", msg::kCmdMidiPorts);
  midi_options(midi_ports, {});
  // One position, or a list of them ("0-7"): the slots' messages in turn.
  const auto positions = [&](CLI::App* c) {
    // Fills the same field as position does; only the help text differs. Whether a list is well
    // formed is not checked here.
    c->add_option("POZICE", r.position, S(msg::kArgPositions))->type_name("")->required();
  };
  CLI::App* send = command("send", msg::kCmdSend);
  positions(send);
  midi_options(send, msg::kOptMidiOutput);
  send->add_option("--interval", r.interval, S(msg::kOptInterval))->type_name(S(msg::kTypeMilliseconds));
  CLI::App* capture = command("capture", msg::kCmdCapture);
  positions(capture);
  midi_options(capture, msg::kOptMidiInput);
  capture->add_option("--request", r.request, S(msg::kOptRequest))->type_name(S(msg::kTypeHex));
  // CLI11 is not told that --request and --to belong together, so either one alone still parses.
  capture->add_option("--to", r.to, S(msg::kOptTo))->type_name(S(msg::kTypeMidiPort));
  capture->add_flag_function("--no-undo", [&r](std::int64_t) { r.undo = false; }, S(msg::kOptNoUndo));
  capture->add_option("--timeout", r.timeout, S(msg::kOptTimeout))->type_name(S(msg::kTypeSeconds));
  // A reference into r, so the collection's options end up in the Request that is returned.
  CollectionRequest& cr = r.collection;
  CLI::App* coll = command("collection", msg::kCmdCollection);
  coll->add_option("--collection", cr.file, S(msg::kOptCollectionFile))->type_name(S(msg::kTypeFile));
  coll->require_subcommand(1, 1);
  // Unlike command it sets no group for the subcommand, which inherits the heading already given
  // to coll.
  const auto sub = [&](const char* name, std::string_view about) {
    CLI::App* c = coll->add_subcommand(name, S(about));
    c->option_defaults()->group(S(msg::kOptionsGroup));
    c->get_help_ptr()->group(S(msg::kOptionsGroup));
    return c;
  };
  CLI::App* c_import = sub("import", msg::kCmdCollImport);
  c_import->add_option("CESTA", cr.paths, S(msg::kArgImportPaths))->type_name("")->required();
  CLI::App* c_find = sub("find", msg::kCmdCollFind);
  c_find->add_option("TEXT", cr.text, S(msg::kArgFindText))->type_name("");
  c_find->add_option("--tag", cr.tag, S(msg::kOptTag))->type_name(S(msg::kTypeText));
  CLI::App* c_show = sub("show", msg::kCmdCollShow);
  c_show->add_option("ID", cr.id, S(msg::kArgMessageId))->type_name("")->required();
  CLI::App* c_put = sub("put", msg::kCmdCollPut);
  c_put->add_option("ID", cr.id, S(msg::kArgMessageId))->type_name("")->required();
  c_put->add_option("POZICE", r.position, S(msg::kArgPosition))->type_name("")->required();
  c_put->add_flag_function("--no-undo", [&r](std::int64_t) { r.undo = false; }, S(msg::kOptNoUndo));
  CLI::App* c_add = sub("add", msg::kCmdCollAdd);
  c_add->add_option("--slots", r.slots, S(msg::kOptCollAddSlots))->type_name(S(msg::kTypeList))->required();
  CLI::App* c_sets = sub("sets", msg::kCmdCollSets);
  CLI::App* c_save = sub("save-set", msg::kCmdCollSaveSet);
  c_save->add_option("NÁZEV", cr.name, S(msg::kArgSetName))->type_name("")->required();
  CLI::App* c_apply = sub("apply-set", msg::kCmdCollApplySet);
  c_apply->add_option("NÁZEV", cr.name, S(msg::kArgSetName))->type_name("")->required();
  c_apply->add_flag_function("--no-undo", [&r](std::int64_t) { r.undo = false; }, S(msg::kOptNoUndo));
  CLI::App* c_export = sub("export", msg::kCmdCollExport);
  c_export->add_option("SOUBOR", cr.export_file, S(msg::kArgExportFile))->type_name("")->required();
  CLI::Option* export_tag = c_export->add_option("--tag", cr.tag, S(msg::kOptExportTag))->type_name(S(msg::kTypeText));
  CLI::Option* export_set = c_export->add_option("--set", cr.name, S(msg::kOptExportSet))->type_name(S(msg::kTypeText));
  // The exclusion works both ways. save-set and apply-set also fill cr.name, but they are other
  // commands and cannot meet --set.
  export_tag->excludes(export_set);

  // Only the program's own help ends with it, not each command's.
  app.footer(S(msg::kHelpFooter));

  const auto usage = [&](const std::string& why) -> Result<Request, Exit> {
    console.Err(why);
    console.Err(msg::kSeeHelp);
    return Fail(Exit::kUsage);
  };
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    // Help and version arrive as exceptions that derive from ParseError too, so their handlers
    // must stand before the general one, or --help would end as a usage error.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CLI11 passes this on to the parsed subcommand, so "read --help" prints the help of read.
    console.Out(Trimmed(app.help()));
    return Fail(Exit::kDone);
  } catch (const CLI::CallForAllHelp&) {
    console.Out(Trimmed(app.help("", CLI::AppFormatMode::All)));
    return Fail(Exit::kDone);
  } catch (const CLI::CallForVersion& e) {
    console.Out(e.what());
    return Fail(Exit::kDone);
  } catch (const CLI::ParseError& e) {
    // "collection" alone: its own commands are what is missing.
    if (coll->parsed() && dynamic_cast<const CLI::RequiredError*>(&e) &&
        std::string(e.what()).rfind("A subcommand", 0) == 0)
      return usage(S(msg::kNeedCollectionCommand));
    return usage(UsageErrorText(e));
  }

  // An App converts to true when it was parsed. Exactly one of these commands was, so the order of
  // the tests does not matter.
  if (*probe) r.command = CommandKind::kProbe;
  if (*read) r.command = CommandKind::kRead;
  if (*write) r.command = CommandKind::kWrite;
  if (*backup) r.command = CommandKind::kBackup;
  if (*restore) r.command = CommandKind::kRestore;
  if (*compare) r.command = CommandKind::kCompare;
  if (*midi_ports) r.command = CommandKind::kMidiPorts;
  if (*send) r.command = CommandKind::kSend;
  if (*capture) r.command = CommandKind::kCapture;
  if (*undo) r.command = CommandKind::kUndo;
  if (*ports) r.command = CommandKind::kPorts;
  // A bare --probe gives count 1 and, after the erase, no ports: probe every listed one. "--probe
  // COM3" gives probe and one port.
  r.probe = probe_option->count() > 0;
  // CLI11 gives a bare --probe one empty value.
  std::erase(r.probe_ports, std::string());
  if (*coll) {
    r.command = CommandKind::kCollection;
    const std::pair<CLI::App*, CollectionCommand> subs[] = {
        {c_import, CollectionCommand::kImport}, {c_find, CollectionCommand::kFind},
        {c_show, CollectionCommand::kShow},     {c_put, CollectionCommand::kPut},
        {c_add, CollectionCommand::kAdd},       {c_sets, CollectionCommand::kSets},
        {c_save, CollectionCommand::kSaveSet},  {c_apply, CollectionCommand::kApplySet},
        {c_export, CollectionCommand::kExport},
    };
    for (const auto& [app_of, kind] : subs)
      if (*app_of) cr.command = kind;
    // Counted rather than read from cr.name, so --set "" is still an export by set.
    cr.by_set = export_set->count() > 0;
  }
  // Also when given as "".
  const bool needs_port = r.command == CommandKind::kCollection ? UsesDevice(cr.command)
                                                                : r.command != CommandKind::kMidiPorts &&
                                                                      r.command != CommandKind::kPorts;
  // "collection find" passes without a port, "collection put 3 5" does not.
  if (r.port.empty() && needs_port) return usage(S(msg::kNeedPort));
  // CLI11 has already refused a missing --midi; this catches --midi "", with the same text.
  if (r.midi.empty() && (r.command == CommandKind::kSend || r.command == CommandKind::kCapture))
    return usage(S(msg::kNeedMidi));
  return r;
}

}  // namespace pelikor::cli
