#pragma once
// The button half of the attached-parameter pair (see PassParameters.h).
//
// Threading: main thread only, like the button.
#include "PassParameters.h"
#include "UIButton.h"
