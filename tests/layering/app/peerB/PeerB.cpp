#include "PeerA.h"
#include <vector>
#include <High.h>
