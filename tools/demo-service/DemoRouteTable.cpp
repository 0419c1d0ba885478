#include "DemoRouteTable.h"

#include "DemoAccountCentreRoutes.h"
#include "DemoAccountRoutes.h"
#include "DemoCollegeRoutes.h"
#include "DemoFeedbackRoutes.h"
#include "DemoNameServiceRoutes.h"
#include "DemoObjectStoreRoutes.h"
#include "DemoSettingRoutes.h"
#include "DemoShellRoutes.h"
#include "DemoTestRoutes.h"

void DemoRouteTable::addAll(DemoServer& server) {
    DemoTestRoutes::add(server);
    DemoAccountRoutes::add(server);
    DemoAccountCentreRoutes::add(server);
    DemoNameServiceRoutes::add(server);
    DemoObjectStoreRoutes::add(server);
    DemoSettingRoutes::add(server);
    DemoShellRoutes::add(server);
    DemoFeedbackRoutes::add(server);
    DemoCollegeRoutes::add(server);
}
