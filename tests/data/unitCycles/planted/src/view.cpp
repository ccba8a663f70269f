#include "view.h"

#include "store.h"
