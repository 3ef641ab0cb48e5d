#pragma once
// The window's way to its collection: the SQLite connection lives on a
// thread of its own, so that no search, change or slow disk ever holds up
// the window. Jobs run there one after another, in the order given; each
// one's outcome comes back on the window's thread.

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

#include "knihovna/collection_api.h"
#include "knihovna/window_worker.h"

namespace pelikor::knihovna {

class CollectionLink : public QObject {
  Q_OBJECT

 public:
  explicit CollectionLink(QObject* parent = nullptr);
  // Lets the running job finish (those not begun are dropped), then closes
  // the collection and ends the thread.
  ~CollectionLink() override;
  CollectionLink(const CollectionLink&) = delete;
  CollectionLink& operator=(const CollectionLink&) = delete;

  // Closes the collection open and opens path (created when missing) after
  // the jobs given before; the outcome comes as Opened or OpenFailed.
  void Open(const QString& path, collection::OpenOptions options = {});

  // Runs job(collection) on the collection's thread, then done(its result)
  // on this object's thread. The collection is nullptr while none is open.
  // Nothing of the window may be touched by job.
  template <typename Job, typename Done>
  void Run(Job job, Done done) {
    ++pending_;
    worker_.Run(
        this, [this, job = std::move(job)](std::stop_token) mutable { return job(open_.get()); },
        [this, done = std::move(done)](auto result) mutable {
          --pending_;
          done(std::move(result));
        });
  }

  // As last opened: the file, and whether it may be changed. Empty before
  // an open succeeded and after one failed.
  [[nodiscard]] const QString& path() const { return path_; }
  [[nodiscard]] bool open() const { return !path_.isEmpty(); }
  [[nodiscard]] bool read_only() const { return read_only_; }
  // Jobs given whose outcome has not come back yet.
  [[nodiscard]] bool busy() const { return pending_ > 0; }

 signals:
  void Opened(const QString& path, bool read_only);
  // error: why; the file was left as it was.
  void OpenFailed(const QString& path, const collection::CollectionError& error);

 private:
  std::unique_ptr<collection::Collection> open_;  // touched only on worker_'s thread
  WindowWorker worker_;                          // after open_: ends before it goes
  QString path_;
  bool read_only_ = false;
  int pending_ = 0;  // counted on this object's thread only
};

}  // namespace pelikor::knihovna
