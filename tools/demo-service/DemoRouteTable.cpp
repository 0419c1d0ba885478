#include "DemoRouteTable.h"

#include "DemoAccountRoutes.h"
#include "DemoTestRoutes.h"

void DemoRouteTable::addAll(DemoServer& server) {
    DemoTestRoutes::add(server);
    DemoAccountRoutes::add(server);
}
