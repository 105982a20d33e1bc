/*
 * Keeps one set of file identities behind a mutex, taken for each add and lookup.
 */
#include "batch/file_ids.h"

namespace karvel::batch {

void FileIdSet::add(FileId id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ids_.insert(id);
}

bool FileIdSet::contains(FileId id) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return ids_.count(id) > 0;
}

}  // namespace karvel::batch
