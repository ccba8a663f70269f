#include "piece.h"
