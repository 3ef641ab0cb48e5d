#include "start/shown_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

// The process's peak resident set so far, from the kernel's own count; 0 where there is none.
long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

class ShownProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window && window->isExposed() && !said_) {
      said_ = true;
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::fprintf(stderr, "shown %lld %ld\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                   PeakResidentKb());
      std::fflush(stderr);
      // After this expose is painted: the window is on the screen when the program leaves.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool said_ = false;
};

}  // namespace

void ReportWhenShown(QWidget& window) {
  if (qEnvironmentVariableIsEmpty("PELIKOR_REPORT_SHOWN")) return;
  window.winId();  // the native window, which is what gets exposed
  if (QWindow* handle = window.windowHandle()) handle->installEventFilter(new ShownProbe(handle));
}
