/*
 * Keeps the byte position of a run and prints it with the speed on one terminal line that rewrites
 * itself. A drawing goes through start, then at as the walk moves, then drawing_done, which must
 * come before the next start: that overwrites size_, and the finished bytes would drop out of the
 * speed.
 */
#include "export/progress_line.h"

namespace karvel::exporter {

ProgressLine::ProgressLine(std::FILE* err, bool enabled, std::size_t drawings)
    : err_(err), enabled_(enabled), drawings_(drawings), started_(Clock::now()), drawn_(started_) {}

void ProgressLine::start(std::size_t index, const std::string& name, std::int64_t size) {
  index_ = index;
  name_ = name;
  size_ = size;
  offset_ = 0;
  draw(false);
}

void ProgressLine::at(std::int64_t file_offset) {
  offset_ = file_offset < 0 ? 0 : (file_offset > size_ ? size_ : file_offset);
  draw(false);
}

void ProgressLine::drawing_done() {
  bytes_done_ += size_;
  offset_ = 0;
  size_ = 0;
}

void ProgressLine::draw(bool force) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  if (drawings_ <= 1 && elapsed < 1.0) return;
  // Testing shown_ lets the first draw through, and the first after clear; otherwise redraws under
  // 100 ms apart are dropped.
  if (!force && shown_ && now - drawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = now;
  shown_ = true;
  const double megabytes = static_cast<double>(bytes_done_ + offset_) / 1e6;
  // The end of a long name says most about it.
  const std::string name = name_.size() > 48 ? "..." + name_.substr(name_.size() - 45) : name_;
  std::fprintf(err_, "\r%zu/%zu %s %.1f MB/s\033[K", index_, drawings_, name.c_str(),
               elapsed > 0.0 ? megabytes / elapsed : 0.0);
  std::fflush(err_);
}

void ProgressLine::clear() {
  if (!shown_) return;
  std::fprintf(err_, "\r\033[K");
  std::fflush(err_);
  shown_ = false;
}

}  // namespace karvel::exporter
