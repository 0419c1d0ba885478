#pragma once
// DemoMessageBoxRoutes: the message box over HTTP, with protobuf bodies (the message-link client's
// MsgboxPbmsg messages), and the test switches of the message server.
//
//   POST /msg_box/syncMsgPb       SyncMsgRequest → SyncMsgResponse: the receiver's oldest messages after
//                                 fromVersion (empty: all) that fit one answer, newest first; the client
//                                 syncs again from the version it was given for the rest
//   POST /msg_box/queryBoxPb      QueryBoxRequest → QueryBoxResponse: a page between the bounds (empty
//                                 bounds are open; size 0 is unlimited), in the asked order, cut where
//                                 one answer is full
// An answer holds about a megabyte (at least one message); a message too large for any answer a client
// takes (over 6 MB) is left out, with a line on standard error.
//   POST /msg_box/deleteByMsgIds  DeleteByMsgIdRequest → DeleteByMsgIdResponse
// A signed-in session is needed and a box is read only by its owner: another user's box, or a body
// that does not parse, answers code 0 with a text. Every answer sets msg; every message its version and
// status.
//
//   POST /__demo/message/kick    {"userId"}             Logout on the user's live connections
//   POST /__demo/message/notice  {"userId", "content"[, "msgId"]}  a notice into the box, then Active; with
//                                a msgId, a box message of that id is replaced (delivered again, newer)
//   GET  /__demo/message/frames                         every connection's frames, decoded
// (loopback only, through DemoServer's admin switch).
#include <string>

class DemoServer;
class DemoRequest;
class DemoResponse;

struct DemoMessageBoxRoutes {
    static void add(DemoServer& server);
    // The "/__demo/message/…" switches; none when `what` is not one of them.
    static bool admin(DemoServer& server, const std::string& what, DemoRequest& request,
                      DemoResponse& response);
};
