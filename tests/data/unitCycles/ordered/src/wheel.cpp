#include "wheel.h"

#include <string>

#include "Sub/gear.h"
#include "absent.h"
