#include <cstdio>

#include "driver/command_line.h"

int main(int argc, char** argv) { return karvel::run_karvel(argc, argv, stdout, stderr); }
