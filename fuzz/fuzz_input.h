#pragma once
// The reports target hands the program a file, as its command line names
// one: the input bytes are written into an anonymous in-memory file whose
// /proc path the program opens like any name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace karvel::fuzzing {

class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace karvel::fuzzing
