#pragma once
// The value of -j, the same in both programs.
#include <charconv>
#include <optional>
#include <string_view>

namespace karvel::batch {

inline constexpr unsigned kMaxJobs = 1024;

// 1 to kMaxJobs; nullopt for anything else.
inline std::optional<unsigned> parse_jobs(std::string_view text) {
  unsigned jobs = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (problem != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs) return std::nullopt;
  return jobs;
}

}  // namespace karvel::batch
