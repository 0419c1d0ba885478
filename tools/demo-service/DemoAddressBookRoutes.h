#pragma once
// DemoAddressBookRoutes: the demo service's address-book service — groups of users with a name, a
// creator and free fields, their members (elements) with free fields, and an index of the groups each
// user is in. Bodies are JSON objects (GET: query parameters); answers are the usual JSON envelope
// ({"code": 1, "msg", "data"}; code 0 with a message for a refused call). Every call needs a session.
//
//   POST /addressBook/buildGroup        {"groupName"}                 data {"groupId"}; the caller is creator
//   POST /addressBook/deleteGroup       {"groupId"}                   creator only; members and index go too
//   POST /addressBook/updateGroupName   {"groupId", "groupName"}      creator only
//   POST /addressBook/updateCreator     {"groupId", "creator"}        creator only
//   POST /addressBook/addElement        {"groupId", "uid"}
//   POST /addressBook/removeElement     {"groupId", "uid"}
//   POST /addressBook/body/setField     {"groupId", "field", "value"}
//   POST /addressBook/element/setField  {"groupId", "uid", "field", "value"}
//   GET  /addressBook/queryForward      ?groupId=  data {"groupId", "groupName", "creator", "fields",
//                                                        "elements": [{"uid", "fields"}]}
//   GET  /addressBook/queryIndex        ?uid=      data ["groupId", …]
//   POST /addressBook/addIndex          {"uid", "groupId"}
//   POST /addressBook/deleteIndex       {"uid", "groupId"}
//
// Bound SQL throughout; texts are capped at `maximumText` bytes. Safe from any worker thread.
#include <cstddef>

class DemoDatabase;
class DemoServer;

class DemoAddressBookRoutes {
public:
    static constexpr std::size_t maximumText = 256;
    static void createSchema(DemoDatabase& database);
    static void add(DemoServer& server);
};
