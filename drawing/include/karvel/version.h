#pragma once
// The library's own version.
#define KARVEL_VERSION_MAJOR 1
#define KARVEL_VERSION_MINOR 4
#define KARVEL_VERSION_STRING "1.4"
