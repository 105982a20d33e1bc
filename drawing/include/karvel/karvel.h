#pragma once
// All of the karvel drawing library.
#include "karvel/check_values.h"
#include "karvel/diagnostics.h"
#include "karvel/drawing.h"
#include "karvel/entities.h"
#include "karvel/geometry.h"
#include "karvel/header.h"
#include "karvel/objects.h"
#include "karvel/sequences.h"
#include "karvel/tables.h"
#include "karvel/text.h"
#include "karvel/transform.h"
#include "karvel/version.h"
