#include <QApplication>

#include <optional>

#include "app/tform1.h"
#include "flows/window_texts.h"
#include "start/early_answer.h"
#include "start/quit_signals.h"
#include "start/window_start.h"

int main(int argc, char** argv) {
  using namespace pelikor::start;
  using pelikor::app::TForm1;
  // Before the display is looked for: neither needs one.
  if (const auto answered = AnswerWithoutWindow("pelikor", pelikor::window::text::kUsage, argc, argv)) return *answered;
  const auto app = StartWindowProgram({"pelikor", ":/icons/pelikor.png"}, argc, argv);
  if (!app) return 1;
  std::optional<TForm1> Form1(std::in_place, PortArgument());
  // Ends as a close does: the form goes, and with it the port, its settings put back.
  QuitSignals quit([] { QApplication::exit(0); });
  Form1->show();
  QApplication::exec();
  // While the watcher still takes the signals, so that a second one cannot cut it short.
  Form1.reset();
  return 0;
}
