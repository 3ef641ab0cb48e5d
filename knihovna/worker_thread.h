#pragma once
// The thread the transfer worker lives on, and the one way to hand it work.

#include <QThread>

#include <functional>
#include <memory>

#include "knihovna/transfer_worker.h"

namespace pelikor::knihovna {

class WorkerThread {
 public:
  explicit WorkerThread(LinkOptions options);
  // Lets the running job finish (a transfer should be stopped first), then
  // ends the thread; the worker's end sends the end command if connected.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // For connecting to its signals; its methods run only through Post.
  [[nodiscard]] TransferWorker* worker() const { return worker_.get(); }
  // Runs job on the worker's thread after the jobs posted before it.
  void Post(std::function<void(TransferWorker&)> job);

 private:
  QThread thread_;
  std::unique_ptr<TransferWorker> worker_;
};

}  // namespace pelikor::knihovna
