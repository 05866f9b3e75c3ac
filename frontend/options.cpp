/*
 * Turns the process's arguments into a CommandLine: either options to run with, or a text and an
 * exit code. parse_command_line declares its own options and Qt's to one parser, then tests the
 * result in a fixed order, and the first test that fails decides the answer. The help text is put
 * together from the parser's own, a usage line that names the program, and the keys read from the
 * settings file. Nothing is printed or stored here; the caller acts on what is returned.
 */
#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "file_settings.h"
#include "key_map.h"
#include "product/product.h"
#include "settings/hall_values.h"
#include "settings_values.h"
#include "view/fit.h"

namespace zampo {

namespace {

// The options Qt reads itself when the application starts, with a value or without.
constexpr const char* kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "style",
    "stylesheet"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Makes the parser accept an option without listing it in --help. The value name decides whether
// the option takes a value: a non-empty one makes the parser consume the next argument too, an
// empty one makes it a plain flag.
void add_hidden(QCommandLineParser& parser, const char* name, bool with_value) {
  QCommandLineOption option(name, QString(), with_value ? "value" : QString());
  option.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(option);
}

// Qt names an unknown program in its usage line when no application exists yet.
QString usage(const QCommandLineParser& parser, const QString& program) {
  // The first line of helpText() is dropped and our own put in its place; mid() starts at the line
  // break itself, so the rest follows on a new line.
  QString text = parser.helpText();
  const qsizetype line_end = text.indexOf('\n');
  return "Usage: " + program + " [options]" + text.mid(line_end);
}

// A set exit_code is what marks the answer as "print and end"; the options stay at their defaults.
CommandLine finish(int code, const QString& output) { return {{}, code, output}; }

QString keys_said(WindowAction action) { return QString::fromStdString(keys_text(action)); }

// The keys as --help shows them: those of the settings file, with where they
// are kept, and the window's own.
QString keys_help() {
  // The path is empty when there is no home folder; the closing text then says so instead of
  // naming a file.
  const std::filesystem::path path = FileSettings::default_path();
  FileSettings settings(path);
  const KeyMap map = read_key_map(settings);
  QString text = "\nKeys:\n";
  for (const auto& b : kKeyBindings) {
    // Any action but left and right is called "hammer" here, so a further binding needs a name of
    // its own.
    const char* what = b.action == keys::kLeft ? "move left" : b.action == keys::kRight ? "move right" : "hammer";
    // Negative widths pad on the right, which lines the columns up: "move right:" fills its 11
    // places exactly, "hammer:" gets four blanks.
    text += QString("  %1 %2 (%3)\n")
                .arg(QString(what) + ":", -11)
                .arg(QString::fromStdString(map.names(b.action)), -16)
                .arg(b.setting);
  }
  text +=
      "The window's own keys, which cannot be chosen:\n" + QString::fromStdString(window_keys_help(FrontEnd::Desktop));
  text +=
      QString(
          "The keys are chosen in %1\nby their names, several separated by commas, e.g. \"KeysHit\"=\"Space,Ctrl\".\n"
          "A key plays one action and each action keeps a key: a value naming a key that another value\n"
          "names first, or that another action keeps by default, keeps its own default keys, as does a\n"
          "value that cannot serve; a line on the error stream says why.\n")
          .arg(path.empty() ? QString("the settings file (none here: no home folder)")
                            : QString::fromStdString(path.string()));
  return text;
}

// Where the records go, as the XDG rules say it in words.
QString records_folder_text() { return "$XDG_DATA_HOME/Tramonto/ZampoVistalunga/replays (else ~/.local/share/...)"; }

}  // namespace

CommandLine parse_command_line(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's own options have one dash and long names: -platform wayland.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QString(kApplicationTitle) +
      "\nClick the device's lid open; the keys below move and strike (the arrows and CTRL unless the\n"
      "settings file names others), " +
      keys_said(WindowAction::Fullscreen) +
      " toggles fullscreen."
      "\nQt's own options (-platform, -display, -style, ...) are passed to Qt.");
  const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  const QCommandLineOption version({"v", "version"}, "Show the program's version and exit.");
  // "fit" is kept as kZoomFit, the number just below the smallest enlargement, hence the + 1
  // wherever the range is told.
  const QCommandLineOption zoom("zoom",
                                QString("Enlarge the device window N times (%1 to %2), or as large as it fits the "
                                        "screen (fit); kept for later starts.")
                                    .arg(kZoomFit + 1)
                                    .arg(setting::kZoom.max),
                                "N");
  const QCommandLineOption fullscreen(
      "fullscreen", "Show the device centred on a black screen, as large as it fits; kept for later starts (" +
                        keys_said(WindowAction::Fullscreen) + " toggles).");
  const QCommandLineOption replay("replay",
                                  "Play the recorded game in FILE in the device window, at its own speed and with "
                                  "its sounds; " +
                                      keys_said(WindowAction::Exit) + " ends it. Games are recorded in " +
                                      records_folder_text() + ".",
                                  "FILE");
  const QCommandLineOption verify("verify",
                                  "Rerun the recorded game in FILE without a window and print its score, variant and "
                                  "length and whether every tick and draw matched; exit 0 when its score holds, 1 "
                                  "when not, 2 when FILE cannot be read.",
                                  "FILE");
  const QCommandLineOption submit(
      "submit",
      "Send the recorded game in FILE to a hall of fame and print its rank there; exit 0 when the hall took it. "
      "The first time needs --to and --name; both are kept, with a key made for you, in the settings file.",
      "FILE");
  const QCommandLineOption to("to", "With --submit: the hall's address, e.g. http://127.0.0.1:8080/.", "URL");
  const QCommandLineOption name(
      "name",
      QString("With --submit: your name at the hall, 1 to %1 letters, digits, blanks, '-', '_' or '.'.")
          .arg(kHallNameMaxLength),
      "NAME");
  parser.addOptions({help, version, zoom, fullscreen, replay, verify, submit, to, name});
  // Undeclared, Qt's options would be refused as unknown. Those with a value must be declared so:
  // in "-platform wayland" the second word would otherwise be left over as an unexpected argument.
  // What they are set to is not looked at here.
  for (const char* name : kQtOptionsWithValue) add_hidden(parser, name, true);
  for (const char* name : kQtFlags) add_hidden(parser, name, false);

  // Only the file name is shown: "/usr/bin/zampo" becomes "zampo". The fixed name serves when the
  // list is empty.
  const QString program = arguments.isEmpty() ? "zampo" : QFileInfo(arguments.first()).fileName();
  // Each refusal ends with code 2 and gives the reason first, then the whole usage text.
  const auto wrong = [&](const QString& what) {
    return finish(2, program + ": " + what + "\n" + usage(parser, program));
  };
  // parse() only reports an error, where process() would print and exit by itself. As it comes
  // first, "--help --bogus" is answered as a wrong option, while "--help extra" still gets the
  // help, because leftover arguments are tested later.
  if (!parser.parse(arguments)) return wrong(parser.errorText());
  if (parser.isSet(help)) return finish(0, usage(parser, program) + keys_help());
  if (parser.isSet(version)) return finish(0, QString("%1 %2\n").arg(kApplicationTitle, kProgramVersion));
  if (!parser.positionalArguments().isEmpty()) {
    return wrong(QString("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
  }

  CommandLine command_line;
  if (parser.isSet(zoom)) {
    bool ok = false;
    const QString value = parser.value(zoom);
    // toInt() leaves ok false for text such as "abc" or "2.5". It is not called for "fit", so ok
    // is false there as well, and the test below must look at the word before it looks at ok.
    const int n = value == "fit" ? kZoomFit : value.toInt(&ok);
    // The number that stands for fit is refused when typed as a number, so fit can be asked for by
    // its word alone.
    if (value != "fit" && (!ok || n == kZoomFit || !setting::kZoom.holds(n))) {
      return wrong(
          QString("--zoom takes %1 to %2 or fit, not \"%3\"").arg(kZoomFit + 1).arg(setting::kZoom.max).arg(value));
    }
    // Set only when --zoom was given, so that the caller can tell "not given" from a chosen value.
    command_line.options.zoom = n;
  }
  command_line.options.fullscreen = parser.isSet(fullscreen);
  // Replay, verify and submit exclude one another: this line catches the first two together, the
  // submit branch catches itself with either. --zoom and --fullscreen may stand beside any of
  // them.
  if (parser.isSet(replay) && parser.isSet(verify)) return wrong("--replay and --verify cannot go together");
  // value() gives an empty string for an option that was not given, so an empty file name means
  // that this mode was not asked for.
  command_line.options.replay_file = parser.value(replay);
  command_line.options.verify_file = parser.value(verify);
  // --submit alone is accepted, as is --submit with just one of --to and --name; the address and
  // the name are handed on as typed. Without --submit either of the two is refused rather than
  // ignored.
  if (parser.isSet(submit)) {
    if (parser.isSet(replay) || parser.isSet(verify)) return wrong("--submit goes with neither --replay nor --verify");
    command_line.options.submit_file = parser.value(submit);
    if (parser.isSet(to)) command_line.options.submit_server = parser.value(to);
    if (parser.isSet(name)) command_line.options.submit_name = parser.value(name);
  } else if (parser.isSet(to) || parser.isSet(name)) {
    return wrong("--to and --name go with --submit");
  }
  // exit_code is still empty here, which tells the caller to run the program.
  return command_line;
}

// Works without an application object, which QCoreApplication::arguments() would need. argv is
// only read, so Qt's own options are still in it when the application starts.
QStringList arguments_of(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace zampo
