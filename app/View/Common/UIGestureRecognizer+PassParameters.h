#pragma once
// The gesture-recogniser half of the attached-parameter pair (see PassParameters.h).
//
// Threading: main thread only, like the recogniser.
#include "PassParameters.h"
#include "UIGestureRecognizer.h"
