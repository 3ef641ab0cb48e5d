// The library window's MIDI menu against a JACK server that does not answer
// (SIGSTOP): the longest gap between two ticks of a 1 ms timer on the
// window's thread while the menu opens and its ports are asked for, over
// several openings. Prints the figures; not part of the tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "knihovna/library_window.h"
#include "tests/support/jack_server.h"
#include "ui_library_window.h"

using namespace pelikor;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::string error;
  auto server = midi::testing::JackServer::Start(error);
  if (!server) {
    std::fprintf(stderr, "jackd: %s\n", error.c_str());
    return 1;
  }
  knihovna::LibraryWindow window;
  window.SetMidiApi(midi::MidiApiChoice::kJack);
  window.show();
  const auto measure = [&](const char* what, int openings) {
    double worst = 0;
    for (int i = 0; i < openings; ++i) {
      Clock::time_point last = Clock::now();
      QTimer tick;
      tick.setInterval(1);
      QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
      });
      tick.start();
      QMenu* menu = window.controls().menuMidi;
      QTimer::singleShot(0, menu, [menu] { emit menu->aboutToShow(); });
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) app.processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("%s: longest gap of the window's thread over %d openings of the MIDI menu: %.1f ms\n", what,
                openings, worst);
  };
  measure("running server", 20);
  server->Pause();
  measure("stopped server (SIGSTOP)", 20);
  server->Resume();
  std::fflush(nullptr);
  std::_Exit(0);  // listings abandoned against the stopped server may still run
}
