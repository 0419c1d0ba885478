#include "Low.h"
#include "high/Common.h"
#include "low/Common.h"
