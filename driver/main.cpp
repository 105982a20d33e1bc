/*
 * Runs karvel on the standard streams; closing stdout settles the status.
 */
#include <cstdio>

#include "driver/command_line.h"

int main(int argc, char** argv) {
  const int status = karvel::detail::run_karvel(argc, argv, stdout, stderr);
  return karvel::detail::close_output(stdout, stderr, status);
}
