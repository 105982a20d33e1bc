#include "batch/signal_guard.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "batch/output_file.h"

namespace karvel::batch {
namespace {

namespace fs = std::filesystem;

// A process stopped by a signal while it writes an output under a hidden
// name (a file system without unnamed files) leaves nothing behind and
// ends by that signal, as it would without the guard.
TEST(SignalGuard, ASignalRemovesTheTemporariesAndEndsTheProcessByIt) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    std::string pattern = (fs::temp_directory_path() / "karvel-signal-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      TemporaryNames names;
      const SignalGuard guard(names);
      OutputOptions options;
      options.unnamed = false;
      options.temporaries = &names;
      std::string error;
      std::unique_ptr<Output> output = Output::open((folder / "out.json").string(), options, error);
      if (!output) std::_Exit(3);
      output->stream() << "part of it" << std::flush;
      const char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) std::_Exit(4);
      ::pause();
      std::_Exit(5);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);  // the hidden name
    ::kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number << " " << status;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 0) << signal_number;
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace karvel::batch
