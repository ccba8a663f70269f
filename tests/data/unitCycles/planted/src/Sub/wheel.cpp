#include "Sub/gear.h"
