/*
 * Draws a run's progress in place and keeps its messages from mixing with it. Reports add to
 * atomic counts without a lock, then ask for a redraw; one mutex covers the writing and the record
 * of whether the line shows. A redraw gives way when that mutex is taken, while messages and the
 * final erase wait for it. Each walk adds its bytes in flight and takes them back at its end.
 */
#include "batch/progress_line.h"

#include <string>

#include "batch/run_summary.h"

namespace karvel::batch {
namespace {

// "42 s", "12:05", "3:02:10".
std::string duration_text(double seconds) {
  // Rounded before the form is chosen: 59.6 becomes 60 and prints as "1:00", not "60 s".
  const auto s = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (s < 60)
    std::snprintf(text, sizeof text, "%lld s", s);
  else if (s < 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* err, bool enabled)
    : err_(err), enabled_(enabled), started_(Clock::now()), drawn_(started_) {}

void ProgressLine::set_total(std::uint64_t files, std::uint64_t bytes) {
  total_files_ = files;
  total_bytes_ = bytes;
  // Set last, so that a redraw that sees the flag also finds both totals.
  total_known_ = true;
}

void ProgressLine::add_in_flight(std::int64_t bytes) {
  in_flight_ += bytes;
  if (enabled_) draw(false);
}

void ProgressLine::file_done(std::uint64_t bytes) {
  ++files_done_;
  bytes_done_ += bytes;
  if (enabled_) draw(false);
}

void ProgressLine::draw(bool force) {
  // A skipped redraw loses nothing: the counts are already added, and the next report shows them.
  const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;  // another thread is drawing it
  const Clock::time_point now = Clock::now();
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  const std::uint64_t files = files_done_;
  if (elapsed < 1.0 && !(total_known_ && total_files_ > 1)) return;
  // After print() has cleared shown_, the pause does not apply and the next report redraws at
  // once.
  if (!force && shown_ && now - drawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = now;
  shown_ = true;
  const std::int64_t flying = in_flight_;
  const double done = static_cast<double>(bytes_done_) + static_cast<double>(flying > 0 ? flying : 0);
  const double rate = elapsed > 0.0 ? done / elapsed : 0.0;
  std::string line(1, '\r');
  line.append(std::to_string(files));
  if (total_known_) {
    // With 30 MB done of 120 MB after 10 s: 25%, 3.0 MB/s, 30 s left. A total of zero bytes counts
    // as 100%.
    const double all = static_cast<double>(total_bytes_);
    const double share = all > 0 ? 100.0 * done / all : 100.0;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.0f%%", share > 100.0 ? 100.0 : share);
    line.append(1, '/').append(std::to_string(total_files_.load())).append(" files, ").append(percent);
    line.append(" of ").append(size_text(all)).append(", ").append(size_text(rate)).append("/s");
    if (rate > 0 && all > done) line.append(", ").append(duration_text((all - done) / rate)).append(" left");
  } else {
    line.append(" files, ").append(size_text(done)).append(", ").append(size_text(rate)).append("/s");
  }
  // Erases what a longer earlier line left to the right.
  line += "\033[K";
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
}

void ProgressLine::print(const std::string& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (shown_) std::fputs("\r\033[K", err_);
  shown_ = false;
  std::fputs(text.c_str(), err_);
  std::fflush(err_);
}

void ProgressLine::clear() {
  if (!enabled_) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!shown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  shown_ = false;
}

// Only a rise is reported: offsets 100, 80, 150 add 100, nothing, then 50.
void WalkProgressShare::at(std::int64_t offset) {
  if (!line_.enabled() || offset <= reported_) return;
  line_.add_in_flight(offset - reported_);
  reported_ = offset;
}

// Zeroing reported_ makes a second call, such as the destructor's, do nothing.
void WalkProgressShare::done() {
  if (reported_ == 0) return;
  line_.add_in_flight(-reported_);
  reported_ = 0;
}

}  // namespace karvel::batch
