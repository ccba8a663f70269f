#include "Sub/deep.h"
