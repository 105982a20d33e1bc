#include <cstdio>

#include "driver/command_line.h"

int main(int argc, char** argv) {
  const int status = karvel::run_karvel(argc, argv, stdout, stderr);
  return karvel::close_output(stdout, stderr, status);
}
