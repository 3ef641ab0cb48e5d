// The one worker class of the library's threads: where jobs and replies run,
// and how it ends.

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "knihovna/window_worker.h"

namespace pelikor::knihovna {

class WindowWorkerTest : public QObject {
  Q_OBJECT

 private slots:
  // Jobs run one after another off the window's thread, in the order
  // posted; each reply comes back on the receiver's thread, in that order.
  void JobsRunInOrderOffTheWindowAndRepliesComeBackOnIt() {
    QObject receiver;
    std::vector<int> replies;
    bool jobs_off_window = true, replies_on_window = true;
    {
      WindowWorker worker(QStringLiteral("test-worker"));
      QThread* window = QThread::currentThread();
      for (int i = 0; i < 5; ++i)
        worker.Run(
            &receiver, [i, window](std::stop_token) { return std::make_pair(i, QThread::currentThread() != window); },
            [&, window](std::pair<int, bool> r) {
              replies.push_back(r.first);
              jobs_off_window = jobs_off_window && r.second;
              replies_on_window = replies_on_window && QThread::currentThread() == window;
            });
      QTRY_COMPARE(replies.size(), std::size_t{5});
    }
    QCOMPARE(replies, (std::vector<int>{0, 1, 2, 3, 4}));
    QVERIFY(jobs_off_window);
    QVERIFY(replies_on_window);
  }

  // Ending it asks the running job to stop and waits for it: a job that
  // would wait for ever ends, and whatever runs after it sees the stop.
  void EndingStopsTheRunningJobAndWaitsForIt() {
    std::atomic<bool> began{false}, ended{false}, later_ran{false}, later_saw_stop{false};
    {
      WindowWorker worker(QStringLiteral("test-worker"));
      worker.Post([&](std::stop_token stop) {
        began = true;
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait(lock, stop, [] { return false; });
        ended = true;
      });
      worker.Post([&](std::stop_token stop) {
        later_ran = true;
        later_saw_stop = stop.stop_requested();
      });
      QTRY_VERIFY(began.load());
    }
    QVERIFY(ended.load());
    QVERIFY(!later_ran.load() || later_saw_stop.load());
  }
};

}  // namespace pelikor::knihovna

QTEST_MAIN(pelikor::knihovna::WindowWorkerTest)
#include "window_worker_test.moc"
