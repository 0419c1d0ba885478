#pragma once
#include "Low.h"
#include "PeerA.h"
#include "PeerB.h"
