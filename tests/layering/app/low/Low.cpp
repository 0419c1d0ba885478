#include "High.h"
#include "PeerA.h"
