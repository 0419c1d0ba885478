#pragma once
// The button half of the attached-parameter pair (see PassParameters.h).
#include "PassParameters.h"
#include "UIButton.h"
