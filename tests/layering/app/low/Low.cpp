#include "High.h"
#include "PeerA.h"
#include "Common.h"
