#include "PeerA.h"
