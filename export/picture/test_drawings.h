#pragma once
// The drawings the pictures' tests hold every picture to: the samples and,
// where the folder is there, the real drawings.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace karvel::picture {

inline std::vector<std::string> sample_and_real_drawings() {
  std::vector<std::string> paths;
  for (const char* folder : {KARVEL_SOURCE_DIR "/samples", KARVEL_CORPUS_DIR}) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const std::string ext = it->path().extension().string();
      if (ext == ".DWG" || ext == ".dwg") paths.push_back(it->path().string());
    }
  }
  return paths;
}

}  // namespace karvel::picture
