#pragma once
// The gesture-recogniser half of the attached-parameter pair (see PassParameters.h).
#include "PassParameters.h"
#include "UIGestureRecognizer.h"
