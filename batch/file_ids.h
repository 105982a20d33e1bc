#pragma once
// The files a run has read, by device and inode (a name can be another
// name of the same file: a link, a path through a link, "./x" and "x"), so
// that no output replaces one. Shared by the threads of a run.
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace karvel::batch {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class FileIdSet {
 public:
  void add(FileId id);
  bool contains(FileId id) const;

 private:
  struct Hash {
    std::size_t operator()(const FileId& id) const {
      return static_cast<std::size_t>(id.inode) * 0x9E3779B97F4A7C15u ^ static_cast<std::size_t>(id.device);
    }
  };
  mutable std::mutex mutex_;
  std::unordered_set<FileId, Hash> ids_;
};

}  // namespace karvel::batch
