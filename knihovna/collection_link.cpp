#include "knihovna/collection_link.h"

#include <variant>

namespace pelikor::knihovna {

CollectionLink::CollectionLink(QObject* parent) : QObject(parent), worker_(QStringLiteral("sbirka")) {}

CollectionLink::~CollectionLink() {
  // The collection closes on its own thread, as the last job; the worker
  // ends after it, as a member.
  worker_.Post([this](std::stop_token) { open_.reset(); });
}

void CollectionLink::Open(const QString& path, collection::OpenOptions options) {
  // Cleared at once, not when the job runs, so open() is already false while the new file is being
  // opened.
  path_.clear();
  read_only_ = false;
  using Outcome = std::variant<bool, collection::CollectionError>;  // bool: opened read-only
  Run(
      [this, name = path.toStdString(), options](collection::Collection*) -> Outcome {
        open_.reset();
        auto opened = collection::Collection::Open(name, options);
        if (!opened) return opened.error();
        open_ = std::make_unique<collection::Collection>(std::move(opened).value());
        return open_->read_only();
      },
      [this, path](Outcome outcome) {
        if (const auto* error = std::get_if<collection::CollectionError>(&outcome)) {
          emit OpenFailed(path, *error);
          return;
        }
        path_ = path;
        read_only_ = std::get<bool>(outcome);
        emit Opened(path_, read_only_);
      });
}

}  // namespace pelikor::knihovna
