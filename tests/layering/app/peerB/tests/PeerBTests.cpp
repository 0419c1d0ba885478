#include "PeerB.h"
#include "Low.h"
