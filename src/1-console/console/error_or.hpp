#pragma once
// A value or the reason it could not be had, for the tools' work that can fail at many steps.
// TRY(expr) hands a failure on to the caller and otherwise gives the value:
//   ErrorOr<Design> design = TRY(readDesign(path));
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace arven {

// What went wrong, in words for the user ("cannot write out.csv: Permission denied").
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] ErrorOr {
 public:
  ErrorOr(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  ErrorOr(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const Error& error() const { return std::get<Error>(state_); }
  // Hands the value on to TRY; only called after ok().
  T release_value() { return std::get<T>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] ErrorOr<void> {
 public:
  ErrorOr() = default;
  ErrorOr(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }
  void release_value() {}

 private:
  std::optional<Error> error_;
};

}  // namespace arven

// Evaluates expr (an ErrorOr); on failure returns its Error from the enclosing function,
// otherwise yields the value. A GNU statement expression, as g++ and clang both take.
#define TRY(expr)                                    \
  ({                                                 \
    auto _arven_try = (expr);                        \
    if (!_arven_try.ok()) return _arven_try.error(); \
    _arven_try.release_value();                      \
  })
