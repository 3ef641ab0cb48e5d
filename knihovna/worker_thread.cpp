#include "knihovna/worker_thread.h"

namespace pelikor::knihovna {

WorkerThread::WorkerThread(LinkOptions options) : worker_(std::make_unique<TransferWorker>(options)) {
  thread_.setObjectName(QStringLiteral("pelikor-link"));
  worker_->moveToThread(&thread_);
  thread_.start();
}

WorkerThread::~WorkerThread() {
  thread_.quit();
  thread_.wait();
  // The thread is over: nothing else touches the worker while it ends.
  worker_.reset();
}

void WorkerThread::Post(std::function<void(TransferWorker&)> job) {
  TransferWorker* w = worker_.get();
  QMetaObject::invokeMethod(w, [w, job = std::move(job)] { job(*w); }, Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna
