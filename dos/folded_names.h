// Names looked up as DOS compares them, without regard to ASCII case
// (names.h): "OVAL.TRK", "Oval.trk" and "oval.trk" are one name to DOS,
// while a folder on a host that tells case apart may hold all three.
//
// Of the names held that fold alike, a look-up finds the name exactly as
// asked when it is held, otherwise the first of them in byte order
// ("OVAL.TRK" before "Oval.trk" before "oval.trk"). That is the only choice
// the index makes. Where what the names stand for picks another (the first
// file a listing gives, the last of an archive's members, which replaces
// the earlier ones when unpacked), the caller holds that name alone, by
// what it adds and replaces.
//
// Each name carries a value of the caller's, such as its place in the
// caller's own list; FoldedNames<> holds the names alone. A caller that
// shares one between threads holds a lock around it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "dos/names.h"

namespace dos {

template <class Value = std::monostate>
class FoldedNames {
 public:
  // Holds the name beside any that fold as it does. A name held already,
  // spelled exactly so, keeps its value.
  void add(std::string name, Value value = {}) {
    by_folded_[to_lower_ascii(name)].try_emplace(std::move(name), std::move(value));
  }

  // Holds the name as the only one that folds as it does, with this value.
  // Gives back the value a look-up of the name found before, if any.
  std::optional<Value> replace(std::string name, Value value = {}) {
    Alike& alike = by_folded_[to_lower_ascii(name)];
    std::optional<Value> before;
    if (!alike.empty()) before = std::move(winner(alike, name).second);
    alike.clear();
    alike.emplace(std::move(name), std::move(value));
    return before;
  }

  // Lets go of the name as it is spelled; others that fold alike stay.
  void remove(std::string_view name) {
    const auto alike = by_folded_.find(to_lower_ascii(name));
    if (alike == by_folded_.end()) return;
    if (const auto held = alike->second.find(name); held != alike->second.end()) alike->second.erase(held);
    if (alike->second.empty()) by_folded_.erase(alike);
  }

  // Whether any name held folds as this one does.
  bool holds(std::string_view name) const { return by_folded_.contains(to_lower_ascii(name)); }

  // The name a look-up finds, and its value; nullptr when no name held
  // folds as this one does.
  const std::string* spelling(std::string_view name) const {
    const Held* held = look_up(name);
    return held ? &held->first : nullptr;
  }
  const Value* find(std::string_view name) const {
    const Held* held = look_up(name);
    return held ? &held->second : nullptr;
  }

 private:
  using Alike = std::map<std::string, Value, std::less<>>;  // in byte order
  using Held = typename Alike::value_type;

  // Of names that fold alike (at least one), the one a look-up finds.
  template <class Names>
  static auto& winner(Names& alike, std::string_view name) {
    const auto exact = alike.find(name);
    return exact != alike.end() ? *exact : *alike.begin();
  }
  const Held* look_up(std::string_view name) const {
    const auto alike = by_folded_.find(to_lower_ascii(name));
    return alike == by_folded_.end() ? nullptr : &winner(alike->second, name);
  }

  // By the folded name; no entry holds an empty set of names.
  std::map<std::string, Alike, std::less<>> by_folded_;
};

}  // namespace dos
