/*
 * Gathers facts about a file by its path: size, modification time and kind from one stat call, a
 * SHA-256 by streaming the content through libcrypto, and a UTC text for a time. The functions
 * share no state, and each looks the path up afresh, so a file changed between calls can give a
 * size and a digest of different contents.
 */
#include "check/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <openssl/evp.h>

namespace karvel::check {

FileFacts file_facts(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileFacts{static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime), S_ISREG(st.st_mode)};
}

std::string sha256_of_file(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. The kind is then checked
  // on the descriptor, so it is that of the very file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return {};
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
  static constexpr std::size_t kBlock = 1 << 16;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
  while (ok) {
    const ssize_t n = ::read(fd, buffer.get(), kBlock);
    // A signal came before any byte was read, so nothing is lost by reading again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      ok = EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<std::size_t>(n)) == 1;
    }
  }
  ::close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ok || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    if (error.empty()) error = "the digest failed";
    return {};
  }
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3A becomes "3a".
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 0xF];
  }
  return text;
}

std::string utc_time_text(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace karvel::check
