#include "piece.h"

#include <string>

#include "Sub/part.h"
#include "absent.h"
