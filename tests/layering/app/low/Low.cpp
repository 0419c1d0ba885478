#include "Common.h"
#include "High.h"
#include "PeerA.h"
