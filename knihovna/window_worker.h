#pragma once
// The one way a window runs work off its own thread. A WindowWorker owns a
// thread and a context object living on it; jobs posted run there one after
// another, in the order posted, and a job's reply runs on the receiver's
// thread (the window's). It is ended one way only, by its destructor: stop
// is requested through the jobs' stop token (so a job not begun that still
// runs sees it at once), the thread quits after the running job, and is
// waited for; the context object is then deleted on the destroying thread,
// the worker's thread being over. A job must therefore end soon after a
// stop: the window's thread waits for it.
//
// A receiver must outlive the worker (the worker is its member, or ended
// first): replies are posted to it from the worker's thread, and those not
// yet delivered when it goes are dropped with it.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace pelikor::knihovna {

class WindowWorker {
 public:
  // name: the thread's, as a debugger lists it. context: the object jobs run
  // in; a worker object that must live on the thread can be it.
  explicit WindowWorker(const QString& name, std::unique_ptr<QObject> context = std::make_unique<QObject>());
  ~WindowWorker();
  WindowWorker(const WindowWorker&) = delete;
  WindowWorker& operator=(const WindowWorker&) = delete;

  // Runs job(stop) on the worker's thread after the jobs posted before it;
  // stop is requested when the worker ends. Returns at once.
  void Post(std::function<void(std::stop_token)> job);

  // Runs job(stop) on the worker's thread, then done(its result) on
  // receiver's thread. Nothing of the window may be touched by job.
  template <typename Job, typename Done>
  void Run(QObject* receiver, Job job, Done done) {
    Post([receiver, job = std::move(job), done = std::move(done)](std::stop_token stop) mutable {
      auto result = job(stop);
      QMetaObject::invokeMethod(
          receiver, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
          Qt::QueuedConnection);
    });
  }

  // Asks the running job and those after it to stop; the thread goes on
  // until the worker ends. For a worker made for one job.
  void RequestStop() { stop_.request_stop(); }

  // The object the jobs run in, living on the worker's thread: for
  // connecting to its signals; its methods run only through Post.
  [[nodiscard]] QObject* context() const { return context_.get(); }

 private:
  std::stop_source stop_;
  QThread thread_;
  std::unique_ptr<QObject> context_;
};

}  // namespace pelikor::knihovna
