/*
 * Queues jobs for the transfer worker on the thread that owns it.
 */
#include "knihovna/worker_thread.h"

#include <utility>

namespace pelikor::knihovna {

WorkerThread::WorkerThread(LinkOptions options) : WorkerThread(std::make_unique<TransferWorker>(options)) {}

// worker_ is declared before thread_, so get() runs before the move empties the pointer.
WorkerThread::WorkerThread(std::unique_ptr<TransferWorker> worker)
    : worker_(worker.get()), thread_(QStringLiteral("pelikor-link"), std::move(worker)) {}

void WorkerThread::Post(std::function<void(TransferWorker&)> job) {
  thread_.Post([w = worker_, job = std::move(job)](std::stop_token) { job(*w); });
}

}  // namespace pelikor::knihovna
