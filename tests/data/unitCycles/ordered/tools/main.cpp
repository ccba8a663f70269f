#include "Sub/wheel.h"
#include "wheel.h"
