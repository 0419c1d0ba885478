#pragma once
// DemoRouteTable: the one list of every feature's routes, added by DemoServer's constructor.
// A new feature writes Demo<Feature>Routes.{h,cpp} and adds one line to DemoRouteTable.cpp.
//
// Threading: called once per server, before it starts.

class DemoServer;

class DemoRouteTable {
public:
    static void addAll(DemoServer& server);
};
