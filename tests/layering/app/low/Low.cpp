#include "PeerA.h"
#include "High.h"
