#include "Low.h"
#include "low/Common.h"
#include "high/Common.h"
