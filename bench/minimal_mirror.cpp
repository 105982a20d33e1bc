// The floor under `karvel-export -f json -d OUT TREE`: the same files
// written by the same safe pattern, with no drawing read as a drawing.
//   minimal_mirror LIST OUT
// LIST holds a line "SIZE INPUT OUTPUT" for each file (the input as
// karvel-export reads it, the output below OUT as it writes it, and the
// output's size). Each input is read whole; each output's folders are made
// as needed, and the output is written unnamed in its folder (O_TMPFILE),
// given a hidden name and renamed over the target, as karvel-export does;
// its bytes are a buffer of the right size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool make_folders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool read_whole(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0) return ::close(fd), false;
  buffer.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == buffer.size();
}

bool write_safely(const std::string& target, const std::vector<char>& bytes, std::size_t size) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), size) == static_cast<ssize_t>(size);
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const std::string hidden = folder + "/." + target.substr(slash + 1) + "." + std::to_string(::getpid()) + ".0";
  ok = ok && ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(hidden.c_str(), target.c_str()) == 0;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: minimal_mirror LIST OUT\n");
    return 2;
  }
  std::FILE* list = std::fopen(argv[1], "r");
  if (!list) return 2;
  std::vector<char> input, output(1 << 20, 'x');
  char line[8192];
  std::size_t files = 0;
  while (std::fgets(line, sizeof line, list)) {
    char* end = nullptr;
    const std::size_t size = std::strtoull(line, &end, 10);
    std::string rest(end + 1);
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    const std::size_t space = rest.find(' ');
    const std::string in = rest.substr(0, space), out = rest.substr(space + 1);
    if (output.size() < size) output.resize(size, 'x');
    if (!read_whole(in, input) || !make_folders(out) || !write_safely(out, output, size)) {
      std::fprintf(stderr, "minimal_mirror: %s: %s\n", out.c_str(), std::strerror(errno));
      return 1;
    }
    ++files;
  }
  std::fclose(list);
  return files > 0 ? 0 : 1;
}
