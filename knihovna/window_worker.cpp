#include "knihovna/window_worker.h"

namespace pelikor::knihovna {

WindowWorker::WindowWorker(const QString& name, std::unique_ptr<QObject> context) : context_(std::move(context)) {
  thread_.setObjectName(name);
  context_->moveToThread(&thread_);
  thread_.start();
}

WindowWorker::~WindowWorker() {
  stop_.request_stop();
  thread_.quit();
  thread_.wait();
  // The thread is over: nothing else touches the context while it goes.
  context_.reset();
}

void WindowWorker::Post(std::function<void(std::stop_token)> job) {
  QMetaObject::invokeMethod(
      context_.get(), [job = std::move(job), stop = stop_.get_token()] { job(stop); }, Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna
