#pragma once
// The thread the transfer worker lives on, and the one way to hand it work.

#include <functional>
#include <memory>

#include "knihovna/transfer_worker.h"
#include "knihovna/window_worker.h"

namespace pelikor::knihovna {

class WorkerThread {
 public:
  explicit WorkerThread(LinkOptions options);
  // Lets the running job finish (a transfer should be stopped first), then
  // ends the thread; the worker's end sends the end command if connected.
  ~WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // For connecting to its signals; its methods run only through Post.
  [[nodiscard]] TransferWorker* worker() const { return worker_; }
  // Runs job on the worker's thread after the jobs posted before it.
  void Post(std::function<void(TransferWorker&)> job);

 private:
  explicit WorkerThread(std::unique_ptr<TransferWorker> worker);

  TransferWorker* worker_;  // owned by thread_, as its context
  WindowWorker thread_;
};

}  // namespace pelikor::knihovna
