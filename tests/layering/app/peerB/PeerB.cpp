#include <High.h>

#include <vector>

#include "PeerA.h"
