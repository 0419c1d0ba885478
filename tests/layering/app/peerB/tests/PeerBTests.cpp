#include "Low.h"
#include "PeerB.h"
