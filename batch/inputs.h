#pragma once
// The drawings of a run, one at a time and in order: the names given, each
// a file, a folder or "-" (standard input), then the names of a list
// (--files-from, one a line or NUL-separated). A folder is walked
// recursively in byte order of the names, a folder at a time, so that the
// run holds one folder's names, never the whole tree's; links to folders
// are not followed and a folder already being walked is not entered again,
// so no walk can loop.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace karvel::batch {

// Which files a folder gives.
enum class FolderFiles : std::uint8_t {
  every_file,  // every regular file: an archive wants to hear of the misnamed ones too
  drawings,    // files whose names end in .dwg, in any case
};

struct InputOptions {
  std::vector<std::string> names;  // files, folders, "-"
  std::string list;                // --files-from: a file of names, "-" standard input; empty for none
  bool nul_separated = false;      // the list's names end with NUL, not a line break
  FolderFiles folder_files = FolderFiles::every_file;
  // Whether each file of a folder is stat()ed for its identity and size
  // (what the progress line and the protection of inputs need); without,
  // a folder's regular files cost no call each.
  bool identify = true;
};

// (The walk reuses an Input's texts from input to input: a field added
// here is reset where the walk starts an input.)
struct Input {
  std::string path;      // to open; "-" is standard input
  std::string relative;  // below the folder it was found in ("a/X.DWG"); a named file's own name
  bool standard_input = false;
  // What stat() told of it; `found` false when it could not (a missing
  // file) or was not asked (InputOptions::identify).
  bool found = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  // A regular file, as the walk saw it (its stat(), or its folder's entry).
  bool regular = false;
  // A folder that could not be read: the cause. The input then stands for
  // that failure, in its place in the order.
  std::string error;
};

class InputWalk {
 public:
  InputWalk(const InputOptions& options, int standard_input);
  InputWalk(const InputWalk&) = delete;
  InputWalk& operator=(const InputWalk&) = delete;
  ~InputWalk();

  // Opens the list, if any: false with the cause when it cannot be read.
  bool open(std::string& error);
  // The next input; false after the last.
  bool next(Input& input);
  // Instead of next(): the next name given, then listed, as it is given
  // (a folder's name, not its files); false after the last.
  bool next_name(std::string& name);
  // A read of the list that failed part way: the cause (empty when none).
  const std::string& list_error() const { return list_error_; }

 private:
  struct Entry {
    std::string name;
    unsigned char type;  // the d_type readdir gave
  };
  struct Folder {
    std::string path, relative;
    dev_t device;
    ino_t inode;
    std::vector<Entry> entries;
    std::size_t next = 0;
  };

  bool take(const std::string& name, Input& input);
  bool from_folders(Input& input);
  bool enter(const std::string& path, const std::string& relative, Input& input);
  bool next_listed(std::string& name);

  const InputOptions& options_;
  int standard_input_;
  std::size_t named_ = 0;
  std::FILE* list_ = nullptr;  // its own stream, on a descriptor of its own
  char* line_ = nullptr;        // getdelim's buffer, kept from name to name
  std::size_t line_capacity_ = 0;
  std::string list_error_;
  std::vector<Folder> folders_;
};

// Gives a walked input that was not identified (InputOptions::identify
// off) its identity and size, as the walk would have: false when stat()
// fails (the open then says why). A run that needs identities only by the
// time it ends asks for them here, in its workers, rather than in the walk,
// which one thread does for all.
bool identify(Input& input);

// "x/NAME.DWG" ends in .dwg in any case.
bool has_drawing_extension(std::string_view name);

}  // namespace karvel::batch
