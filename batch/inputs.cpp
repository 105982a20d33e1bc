/*
 * Hands out one input per call of next() from three sources in turn: the folders being walked, the
 * names given, then the list. A name that is a folder is read whole, sorted and put on the stack
 * folders_; the deepest folder there is drained before anything else, so a subfolder's files come
 * in the place of its name. When take() has nothing to hand out, next() goes round again. open()
 * has to come before next(), or the list's names are missed.
 */
#include "batch/inputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace karvel::batch {
namespace {

// `folder`/`name` into `to`, whose room is reused.
void join_into(std::string& to, const std::string& folder, const std::string& name) {
  to = folder;
  // An empty folder adds no slash, so a file at the top of a walk has "X.DWG" as its `relative`;
  // "/" with "a" gives "/a".
  if (!folder.empty() && folder.back() != '/') to += '/';
  to += name;
}

std::string joined(const std::string& folder, const std::string& name) {
  std::string path;
  join_into(path, folder, name);
  return path;
}

// Makes `input` a new input of a folder's, keeping the room of its texts
// (a run hands the same inputs round again and again); its names are
// given after.
void start(Input& input) {
  input.standard_input = false;
  input.found = false;
  input.device = 0;
  input.inode = 0;
  input.size = 0;
  input.regular = false;
  input.error.clear();
}

void start(Input& input, const std::string& path, const std::string& relative) {
  start(input);
  input.path = path;
  input.relative = relative;
}

std::string base_name(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  // "a/b/" gives "b": `end` drops to 3, the search back from index 2 finds the slash at 1, and one
  // character is taken from 2. "/" alone gives an empty name.
  const std::size_t slash = path.rfind('/', end - 1);
  return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
}

void describe(Input& input, const struct stat& info) {
  input.found = true;
  input.device = info.st_dev;
  input.inode = info.st_ino;
  input.size = info.st_size;
  input.regular = S_ISREG(info.st_mode);
}

}  // namespace

bool identify(Input& input) {
  struct stat info;
  if (::stat(input.path.c_str(), &info) != 0) return false;
  describe(input, info);
  return true;
}

bool has_drawing_extension(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  return end[0] == '.' && (end[1] | 0x20) == 'd' && (end[2] | 0x20) == 'w' && (end[3] | 0x20) == 'g';
}

// `options` is held by reference and must outlive the walk.
InputWalk::InputWalk(const InputOptions& options, int standard_input)
    : options_(options), standard_input_(standard_input) {}

InputWalk::~InputWalk() {
  if (list_) std::fclose(list_);
  std::free(line_);
}

bool InputWalk::open(std::string& error) {
  if (options_.list.empty()) return true;
  if (options_.list == "-") {
    // Its own stream on the descriptor, left open for the program.
    const int fd = ::dup(standard_input_);
    list_ = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (!list_ && fd >= 0) ::close(fd);
  } else {
    list_ = std::fopen(options_.list.c_str(), "re");
  }
  if (!list_) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool InputWalk::next_listed(std::string& name) {
  if (!list_) return false;
  const int end = options_.nul_separated ? '\0' : '\n';
  for (;;) {
    // getdelim() gives -1 at the end and on failure alike; ferror() tells them apart, and a
    // cleared errno keeps an old cause from being reported.
    errno = 0;
    const ssize_t length = ::getdelim(&line_, &line_capacity_, end, list_);
    if (length < 0) {
      if (std::ferror(list_)) list_error_ = std::strerror(errno != 0 ? errno : EIO);
      std::fclose(list_);
      list_ = nullptr;
      return false;
    }
    char* line = line_;
    std::size_t size = static_cast<std::size_t>(length);
    // The last name may end without a delimiter. In a line list "a.dwg\r\n" comes with length 7
    // and leaves 5 characters.
    if (size > 0 && line[size - 1] == static_cast<char>(end)) --size;
    // A line list may come from a Windows tool.
    if (!options_.nul_separated && size > 0 && line[size - 1] == '\r') --size;
    if (size == 0) continue;
    name.assign(line, size);
    return true;
  }
}

bool InputWalk::next(Input& input) {
  for (;;) {
    if (from_folders(input)) return true;
    std::string name;
    if (named_ < options_.names.size()) {
      name = options_.names[named_++];
      // Only a name given stands for standard input here; "-" inside a list goes on to take() as a
      // plain file name.
      if (name == "-") {
        input = Input();
        input.path = name;
        input.standard_input = true;
        struct stat info;
        if (::fstat(standard_input_, &info) == 0) describe(input, info);
        return true;
      }
    } else if (!next_listed(name)) {
      return false;
    }
    if (take(name, input)) return true;
  }
}

// Shares its place in the names and the list with next(): a name taken by one is not seen by the
// other.
bool InputWalk::next_name(std::string& name) {
  if (named_ < options_.names.size()) {
    name = options_.names[named_++];
    return true;
  }
  return next_listed(name);
}

// A name given, on the command line or in the list.
bool InputWalk::take(const std::string& name, Input& input) {
  input = Input();
  input.path = name;
  input.relative = base_name(name);
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return true;  // the open says why
  if (S_ISDIR(info.st_mode)) return enter(name, "", input);
  describe(input, info);
  return true;
}

// Reads a folder's names; false with `input` standing for the failure
// when it cannot be read.
bool InputWalk::enter(const std::string& path, const std::string& relative, Input& input) {
  // True means `input` is to be handed out, as a failure; false means there is nothing to hand out
  // yet, the folder being put on folders_ or passed over.
  struct stat info;
  DIR* dir = ::opendir(path.c_str());
  if (!dir || ::fstat(::dirfd(dir), &info) != 0) {
    start(input, path, relative);
    input.error = std::strerror(errno);
    if (dir) ::closedir(dir);
    return true;
  }
  // A folder met again inside itself (a bind mount) is not walked twice.
  for (const Folder& open : folders_) {
    if (open.device == info.st_dev && open.inode == info.st_ino) {
      ::closedir(dir);
      return false;
    }
  }
  Folder folder{path, relative, info.st_dev, info.st_ino, {}, 0};
  // readdir() returns null at the end and on failure; only errno tells which, so it starts at 0
  // and is saved before closedir() can change it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    folder.entries.push_back({entry->d_name, entry->d_type});
  }
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) {
    start(input, path, relative);
    input.error = std::strerror(read_error);
    return true;
  }
  std::sort(folder.entries.begin(), folder.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // This may move the folders already on the stack, so the references into folders_ that
  // from_folders() holds are not to be used after enter().
  folders_.push_back(std::move(folder));
  return false;
}

bool InputWalk::from_folders(Input& input) {
  while (!folders_.empty()) {
    Folder& folder = folders_.back();
    if (folder.next == folder.entries.size()) {
      folders_.pop_back();
      continue;
    }
    const Entry& entry = folder.entries[folder.next++];
    struct stat info;
    if (entry.type == DT_DIR) {
      if (enter(joined(folder.path, entry.name), joined(folder.relative, entry.name), input)) return true;
      continue;
    }
    if (entry.type == DT_REG && !options_.identify) {
      if (options_.folder_files == FolderFiles::drawings && !has_drawing_extension(entry.name)) continue;
      // The common case of a walk: the names go straight into the input.
      start(input);
      join_into(input.path, folder.path, entry.name);
      join_into(input.relative, folder.relative, entry.name);
      input.regular = true;
      return true;
    }
    const std::string path = joined(folder.path, entry.name);
    const std::string relative = joined(folder.relative, entry.name);
    // Links to folders are not followed; links to files are taken.
    if (::stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // Some file systems give no type in readdir(). stat() has followed any link, so lstat()
      // tells a real folder, which is entered, from a link to one.
      if (entry.type == DT_UNKNOWN) {
        struct stat own;
        if (::lstat(path.c_str(), &own) == 0 && S_ISDIR(own.st_mode) && enter(path, relative, input)) return true;
      }
      continue;
    }
    // FIFOs, sockets and devices met in a folder are passed over; one named outright still comes
    // out through take().
    if (!S_ISREG(info.st_mode)) continue;
    if (options_.folder_files == FolderFiles::drawings && !has_drawing_extension(entry.name)) continue;
    start(input, path, relative);
    describe(input, info);
    return true;
  }
  return false;
}

}  // namespace karvel::batch
