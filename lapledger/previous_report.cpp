#include "lapledger/previous_report.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

#include "lapledger/track_stats.h"

namespace lapledger {

namespace {

constexpr std::size_t kFiguresAfterName = 14;

// The line's end without its CR; the rest of the text moves past it.
std::string_view next_line(std::string_view& text) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Where a report line's name ends: at the comma before its fourteen
// figures (a name may hold commas, a figure none); none for a line with
// fewer, or with an empty name.
std::optional<std::size_t> name_end(std::string_view line) {
  std::size_t commas = 0;
  for (std::size_t at = line.size(); at-- > 1;)
    if (line[at] == ',' && ++commas == kFiguresAfterName) return at;
  return std::nullopt;
}

}  // namespace

RecordTimes record_times(std::string_view figures) {
  RecordTimes times;
  constexpr std::size_t kPlaces[] = {2, 4, 10};
  std::size_t field = 0;
  std::size_t taken = 0;
  std::size_t begin = 0;  // of the field
  for (std::size_t at = 0; taken < times.size() && at < figures.size(); ++at) {
    const bool field_ends = figures[at] == ',' || at + 1 == figures.size();
    if (!field_ends) continue;
    const std::size_t end = figures[at] == ',' ? at : at + 1;
    if (field++ == kPlaces[taken]) times[taken++] = figures.substr(begin, end - begin);
    begin = at + 1;
  }
  return times;
}

PreviousReport::PreviousReport(std::int64_t modified, std::unique_ptr<const std::string> bytes,
                               std::vector<PreviousTrack> lines)
    : modified_(modified), bytes_(std::move(bytes)), tracks_(std::move(lines)),
      slots_(std::bit_ceil(2 * tracks_.size() + 1), 0) {
  // The lines are kept in place, each after the kept ones before it.
  std::size_t kept = 0;
  for (const PreviousTrack& line : tracks_) {
    std::uint32_t& slot = slots_[slot_of(line.name)];
    if (slot != 0) continue;
    tracks_[kept++] = line;
    slot = static_cast<std::uint32_t>(kept);
  }
  tracks_.resize(kept);
}

std::size_t PreviousReport::slot_of(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name) & mask;
  while (slots_[slot] != 0 && tracks_[slots_[slot] - 1].name != name) slot = (slot + 1) & mask;
  return slot;
}

const PreviousTrack* PreviousReport::find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::uint32_t place = slots_[slot_of(name)];
  return place != 0 ? &tracks_[place - 1] : nullptr;
}

PreviousReport read_previous_report(std::string bytes, std::int64_t modified) {
  if (bytes.size() > kLargestPreviousReport) return {modified, "it is too large to be a report"};
  auto held = std::make_unique<const std::string>(std::move(bytes));
  std::string_view text = *held;
  if (next_line(text) != kReportHeader) return {modified, "it does not start with the report's header"};
  std::vector<PreviousTrack> tracks;
  tracks.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (!text.empty()) {
    const std::string_view line = next_line(text);
    const std::optional<std::size_t> end = name_end(line);
    if (!end) return {modified, "a line of it is no report line"};
    tracks.push_back({line.substr(0, *end), record_times(line.substr(*end + 1))});
  }
  return {modified, std::move(held), std::move(tracks)};
}

}  // namespace lapledger
