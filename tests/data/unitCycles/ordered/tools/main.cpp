#include "Sub/piece.h"
#include "piece.h"
