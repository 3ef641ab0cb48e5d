#pragma once
// The one result style of the project: a value, or the reason it could not be
// had. Operations that give no value return Result<void, E>: done, or why not.

#include <optional>
#include <utility>
#include <variant>

namespace pelikor {

template <typename E>
struct Failure {
  E error;
};

// Marks a failure where a Result is returned: `return Fail(SerialErrc::kNotOpen);`.
template <typename E>
[[nodiscard]] Failure<E> Fail(E error) {
  return {std::move(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure<E> f) : v_(std::in_place_index<1>, std::move(f.error)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  [[nodiscard]] T& value() & { return std::get<0>(v_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(v_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  [[nodiscard]] const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// Done, or the reason it was not: `return {};` on success.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Failure<E> f) : e_(std::move(f.error)) {}  // NOLINT: implicit by design

  [[nodiscard]] bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Only when !ok().
  [[nodiscard]] const E& error() const { return *e_; }

 private:
  std::optional<E> e_;
};

}  // namespace pelikor
