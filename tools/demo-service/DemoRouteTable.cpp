/*
 * Has each feature add its routes to one server, in a fixed order. That order matters because
 * DemoRouter keeps routes as they were added and match returns the first that fits, so of two
 * overlapping patterns the earlier one answers.
 */
#include "DemoRouteTable.h"

#include "DemoAccountCentreRoutes.h"
#include "DemoAccountRoutes.h"
#include "DemoAddressBookRoutes.h"
#include "DemoCollegeRoutes.h"
#include "DemoFeedbackRoutes.h"
#include "DemoMessageBoxRoutes.h"
#include "DemoNameServiceRoutes.h"
#include "DemoObjectStoreRoutes.h"
#include "DemoPaperPictureRoutes.h"
#include "DemoPictureRoutes.h"
#include "DemoPracticeRoutes.h"
#include "DemoQuestionRoutes.h"
#include "DemoReportRoutes.h"
#include "DemoScoreRoutes.h"
#include "DemoSettingRoutes.h"
#include "DemoShellRoutes.h"
#include "DemoTeacherRoutes.h"
#include "DemoTestRoutes.h"
#include "DemoWrongBookRoutes.h"

// Place a new feature before any other whose patterns also cover its paths. Routes are appended
// without a check for duplicates, so call this once per server.
void DemoRouteTable::addAll(DemoServer& server) {
    DemoTestRoutes::add(server);
    DemoAccountRoutes::add(server);
    DemoAccountCentreRoutes::add(server);
    DemoNameServiceRoutes::add(server);
    DemoObjectStoreRoutes::add(server);
    DemoSettingRoutes::add(server);
    DemoShellRoutes::add(server);
    DemoFeedbackRoutes::add(server);
    DemoScoreRoutes::add(server);
    DemoReportRoutes::add(server);
    DemoQuestionRoutes::add(server);
    DemoWrongBookRoutes::add(server);
    DemoMessageBoxRoutes::add(server);
    DemoCollegeRoutes::add(server);
    DemoPaperPictureRoutes::add(server);  // before the public pictures: it claims the paper addresses
    DemoPictureRoutes::add(server);
    DemoAddressBookRoutes::add(server);
    DemoPracticeRoutes::add(server);
    DemoTeacherRoutes::add(server);
}
