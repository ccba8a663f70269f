#include "Sub/part.h"
