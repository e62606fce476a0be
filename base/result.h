// How every operation that can fail reports it: a Result holds either the
// value or an Error saying what was being done and why it failed. The
// reason is the host's own words, captured at the call that failed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace base {

// What kind of failure an Error is, for the few callers that act on it;
// the message is the same whatever the kind.
enum class Failure : std::uint8_t {
  other,
  missing,       // nothing has the name (a name on the way to it being no folder too)
  not_a_folder,  // what has the name is no folder, where a folder was needed
  not_a_file,    // what has the name is no regular file, where a file was needed
  cannot_open,   // an input could not be opened
  cannot_read,   // an input could not be read, or ended where it may not
  cannot_write,  // an output could not be created or written
  not_a_name,    // a name that cannot be a member or a file
  too_large,     // more than the archive format can hold
  replaced,      // the name came to lead to another file while the program held it
  foreign_link,  // a link owned by another user than the running one or root, not followed
  read_only,     // an existing file that the user may not write, which is not replaced
};

struct Error {
  std::string what;    // the failed step, as the user should read it
  std::string reason;  // the host's reason, or empty when the step says it all
  Failure kind = Failure::other;

  // "what: reason", or just "what".
  std::string message() const { return reason.empty() ? what : what + ": " + reason; }
  // The same failure, told as part of a larger step: "context: what".
  Error within(const std::string& context) const& { return {context + ": " + what, reason, kind}; }
  // The same words, as a failure of this kind.
  Error as(Failure k) const& { return {what, reason, k}; }
  bool is(Failure k) const { return kind == k; }
};

// The accessors of the value a result holds, first in its variant
// `state_`: shared by Result and Found.
template <class Derived, class T>
class HoldsValue {
 public:
  T& value() & { return std::get<0>(self().state_); }
  const T& value() const& { return std::get<0>(self().state_); }
  T&& value() && { return std::get<0>(std::move(self().state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <class T = void>
class [[nodiscard]] Result : public HoldsValue<Result<T>, T> {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  friend class HoldsValue<Result<T>, T>;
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

// The tag of a Found that found nothing, and of a Found<void> that found.
struct Absent {};
inline constexpr Absent absent{};
struct Present {};
inline constexpr Present present{};

// What a look-up or an attempt that may come to nothing gives: found (with
// what was found, for a T), absent (no failure: nothing has the name, the
// input has ended, someone else took the name first), or failed with an
// Error. Asked in words, never as a bool, so that "failed" and "found
// nothing" cannot be taken for each other.
template <class T = void>
class [[nodiscard]] Found : public HoldsValue<Found<T>, T> {
 public:
  Found(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Found(Absent) : state_(std::in_place_index<1>) {}
  Found(Error error) : state_(std::in_place_index<2>, std::move(error)) {}

  bool found() const { return state_.index() == 0; }
  bool absent() const { return state_.index() == 1; }
  bool failed() const { return state_.index() == 2; }
  const Error& error() const { return std::get<2>(state_); }

 private:
  friend class HoldsValue<Found<T>, T>;
  std::variant<T, std::monostate, Error> state_;
};

template <>
class [[nodiscard]] Found<void> {
 public:
  Found(Present) : state_(State::found) {}
  Found(Absent) : state_(State::absent) {}
  Found(Error error) : error_(std::move(error)), state_(State::failed) {}

  bool found() const { return state_ == State::found; }
  bool absent() const { return state_ == State::absent; }
  bool failed() const { return state_ == State::failed; }
  const Error& error() const { return error_; }

 private:
  enum class State : std::uint8_t { found, absent, failed };
  Error error_;
  State state_;
};

}  // namespace base
