#include <cstdio>

#include "check/command_line.h"

int main(int argc, char** argv) { return karvel::check::run_check(argc, argv, stdout, stderr); }
