// How every operation that can fail reports it: a Result holds either the
// value or an Error saying what was being done and why it failed. The
// reason is the host's own words, captured at the call that failed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

// The result codes of one of the format's operations, as an enumeration of
// its own, so that codes of two operations are never taken for each other.
template <class Code>
concept ResultCode = std::is_enum_v<Code> && std::is_same_v<std::underlying_type_t<Code>, std::int16_t>;

struct Error {
  std::string what;    // the failed step, as the user should read it
  std::string reason;  // the host's reason, or empty when the step says it all
  // The result code of the format's own operations (unpacking, packing),
  // where they define one; 0 elsewhere.
  std::int16_t code = 0;
  // Nothing has the name (a name on the way to it being no folder too).
  bool missing = false;
  // What has the name is no folder, where a folder was needed.
  bool not_a_folder = false;

  // "what: reason", or just "what".
  std::string message() const { return reason.empty() ? what : what + ": " + reason; }
  // The same failure, told as part of a larger step: "context: what".
  Error within(const std::string& context) const& { return {context + ": " + what, reason, code, missing, not_a_folder}; }
  Error with_code(std::int16_t c) const& { return {what, reason, c, missing, not_a_folder}; }
  template <ResultCode Code>
  Error with_code(Code c) const& {
    return with_code(static_cast<std::int16_t>(c));
  }
  template <ResultCode Code>
  bool has_code(Code c) const {
    return code == static_cast<std::int16_t>(c);
  }
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace base
