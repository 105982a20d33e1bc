// The program itself under faults of its surroundings: standard output
// that cannot be written, signals, and drawings given as pipes and FIFOs.
// Each case runs the built program in a process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/test_support.h"

namespace karvel::testing {
namespace {

enum class Output {
  kFile,        // a file, read back
  kFull,        // /dev/full: every write fails with ENOSPC
  kClosed,      // no standard output at all
  kClosedPipe,  // a pipe whose reader is gone
};

enum class Input {
  kNone,
  kPipe,               // the drawing on standard input, through a pipe
  kFifoWithWriter,     // F.DWG, a FIFO that a writer fills after the start
  kFifoWithoutWriter,  // E.DWG, a FIFO that nobody opens for writing
};

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output, where it goes to a file
  std::string err;
};

void write_all(int fd, const Bytes& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Runs the program in `dir` with `args`, its standard output set up as
// `output` and SIGPIPE ignored or at its default, and `drawing` given as
// `input` says. A run that has not ended after a minute (valgrind is
// slow) is killed and fails the test.
ProgramRun run_program(const TempDir& dir, const std::vector<std::string>& args, Output output, bool ignore_sigpipe,
                       Input input, const Bytes& drawing) {
  const std::string out_path = dir.path() + "/stdout";
  const std::string err_path = dir.path() + "/stderr";
  int stdout_fd = -1;
  if (output == Output::kFile) stdout_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output == Output::kFull) stdout_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (output == Output::kClosedPipe) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return {};
    ::close(p[0]);
    stdout_fd = p[1];
  }
  const int stderr_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int stdin_fd = -1, feed_fd = -1, keep_fd = -1;
  if (input == Input::kPipe) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return {};
    stdin_fd = p[0];
    feed_fd = p[1];
  }
  if (input == Input::kFifoWithWriter || input == Input::kFifoWithoutWriter) {
    const std::string fifo = dir.path() + (input == Input::kFifoWithWriter ? "/F.DWG" : "/E.DWG");
    ::mkfifo(fifo.c_str(), 0600);
    if (input == Input::kFifoWithWriter) {
      // The writer is there before the program starts; a reader held here
      // lets it open without waiting.
      keep_fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      feed_fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    }
  }

  std::vector<std::string> all{KARVEL_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    ::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    // Moved above the standard three first: with one of those closed in
    // the test's own process, a file opened here may have its number.
    const int in = stdin_fd >= 0 ? ::fcntl(stdin_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int out = stdout_fd >= 0 ? ::fcntl(stdout_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int err = ::fcntl(stderr_fd, F_DUPFD_CLOEXEC, 10);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0)
      ::dup2(out, 1);
    else
      ::close(1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(stdin_fd);
  ::close(stdout_fd);
  ::close(stderr_fd);
  if (feed_fd >= 0) {
    write_all(feed_fd, drawing);
    if (input == Input::kFifoWithWriter) {
      // Bytes behind the drawing, more than the FIFO holds: once they are
      // written the program has opened the FIFO and read from it, and the
      // FIFO may be closed here without its bytes being dropped.
      write_all(feed_fd, Bytes(256 * 1024, 0));
    }
    ::close(feed_fd);
  }
  ::close(keep_fd);

  ProgramRun run;
  int wait_status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      ADD_FAILURE() << "the program did not end";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
  if (output == Output::kFile) run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

std::string version_line(const std::string& name, const char* release) {
  return "\n\n===========================================================================\nDrawing File Name : " +
         name + release;
}

TEST(ProgramFaults, EachFaultEndsWithItsMessageAndStatus) {
  TempDir dir;
  const Bytes drawing = DrawingBuilder(4).build();
  dir.write("a.dwg", drawing);
  const std::string r11 = " \t- Release 11.0 or 12.0 \n";
  const std::string a = version_line("A.DWG", r11.c_str());
  std::vector<std::string> many{"-rrrrrrrrrr"};
  for (int i = 0; i < 200; ++i) many.push_back("a.dwg");

  struct Case {
    const char* title;
    std::vector<std::string> args;
    Output output;
    bool ignore_sigpipe;
    Input input;
    std::string out;  // when standard output is a file
    std::string err;  // after the banner
    int status;       // -1: ended by SIGPIPE
  };
  const Case cases[] = {
      {"no fault", {"-r", "a.dwg"}, Output::kFile, false, Input::kNone, a, "", 0},
      {"a full disk", {"-r", "a.dwg"}, Output::kFull, false, Input::kNone, "",
       "\nkarvel: write error: No space left on device\n", 1},
      {"a full disk stops the run at its first write", many, Output::kFull, false, Input::kNone, "",
       "\nkarvel: write error: No space left on device\n", 1},
      {"standard output closed", {"-r", "a.dwg"}, Output::kClosed, false, Input::kNone, "",
       "\nkarvel: write error: Bad file descriptor\n", 1},
      {"standard output closed with nothing to write", {"-x", "a.dwg"}, Output::kClosed, false, Input::kNone, "",
       "\n\nInvalid Switch - Type KARVEL with no arguments for help", 0},
      {"the usage text on a full disk", {"-r"}, Output::kFull, false, Input::kNone, "",
       "\nkarvel: write error: No space left on device\n", 1},
      {"a closed pipe with SIGPIPE ignored", many, Output::kClosedPipe, true, Input::kNone, "",
       "\nkarvel: write error: Broken pipe\n", 1},
      {"a closed pipe with SIGPIPE at its default", many, Output::kClosedPipe, false, Input::kNone, "", "", -1},
      {"a pipe as the drawing", {"-r", "/dev/stdin", "a.dwg"}, Output::kFile, false, Input::kPipe,
       version_line("/DEV/STDIN", r11.c_str()) + a, "", 0},
      {"a FIFO as the drawing", {"-r", "F.DWG"}, Output::kFile, false, Input::kFifoWithWriter,
       version_line("F.DWG", r11.c_str()), "", 0},
      {"a FIFO without a writer reads as empty", {"-r", "E.DWG", "a.dwg"}, Output::kFile, false,
       Input::kFifoWithoutWriter, "\nE.DWG -- Invalid AutoCAD version, older than 2.5 or newer than Rel. 11\n" + a, "",
       0},
      {"a device is refused", {"-r", "/dev/null"}, Output::kFile, false, Input::kNone,
       "Error opening file /DEV/NULL\n", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const ProgramRun run = run_program(dir, c.args, c.output, c.ignore_sigpipe, c.input, drawing);
    if (c.status < 0) {
      EXPECT_EQ(run.signal, SIGPIPE);
    } else {
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, kBanner + c.err);
    ::unlink((dir.path() + "/F.DWG").c_str());
    ::unlink((dir.path() + "/E.DWG").c_str());
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define KARVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARVEL_ADDRESS_SANITIZER 1
#endif
#endif

// Memory that runs out for real: the program under a limit of its address
// space, raised step by step from where it cannot even be loaded to where
// it runs whole. Between the two, the exception machinery may find no
// memory either, so an allocation that fails by throwing would abort; the
// program must print the open failure instead.
TEST(ProgramUnderMemoryLimits, NeverAborts) {
#ifdef KARVEL_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a limit of the address space";
#else
  TempDir dir;
  dir.write("a.dwg", DrawingBuilder(4).build());
  const std::string out_path = dir.path() + "/stdout";
  const std::string whole = version_line("A.DWG", " \t- Release 11.0 or 12.0 \n");
  int open_failures = 0;
  bool ran_whole = false;
  for (rlim_t limit = 1 << 20; limit < (rlim_t{64} << 20) && !ran_whole; limit += 8192) {
    SCOPED_TRACE(limit);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    char program[] = KARVEL_PROGRAM;
    char options[] = "-r";
    char name[] = "a.dwg";
    char* argv[] = {program, options, name, nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
      const struct rlimit rl = {limit, limit};
      if (::chdir(dir.path().c_str()) != 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(126);
      const int o = ::fcntl(out, F_DUPFD_CLOEXEC, 10);
      const int e = ::fcntl(null, F_DUPFD_CLOEXEC, 10);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ::close(out);
    ::close(null);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by signal " << WTERMSIG(wait_status);
    const int status = WEXITSTATUS(wait_status);
    const std::string printed = read_file(out_path);
    if (status == 127) continue;  // the loader found no memory for the libraries
    if (status == 1) {
      EXPECT_EQ(printed, "Error opening file A.DWG\n");
      ++open_failures;
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, whole);
    ran_whole = true;
  }
  EXPECT_TRUE(ran_whole);
  EXPECT_GT(open_failures, 0);
#endif
}

}  // namespace
}  // namespace karvel::testing
