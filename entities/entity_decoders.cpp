#include "access/reader.h"
