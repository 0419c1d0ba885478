#pragma once
// DemoFeedbackRoutes: the feedback service's side of the conversation between a student and the
// product's staff. The app's feedback client fetches the staff's replies to the signed-in account:
//
//   GET /v1/feedback/replies   data: [{"replyId": "fb-<n>", "content": text, "createdAt": ms since 1970}],
//                              oldest first (every reply of the account; the client keeps those it has)
//
// The staff write through `addReply` (tests) or the loopback switch POST /__demo/feedback-reply
// {"userId": "10001", "content": "…"}. The seed holds one reply to the demo student (10001).
//
// Threading: added to the router once, before the server starts; the handlers run on the server's
// worker threads and keep their state in the database only. `addReply` is safe from any thread.
#include <string>

class DemoDatabase;
class DemoServer;

struct DemoFeedbackRoutes {
    static void add(DemoServer& server);
    // A reply of the staff to the account, dated now; false when there is no such account or no text.
    static bool addReply(DemoServer& server, const std::string& accountId, const std::string& content);
    // The seed's reply (DemoSeed).
    static void seed(DemoDatabase& database);
    static constexpr const char* seededReply =
        "你好，感谢你的建议！错题本导出的问题我们已经记录，会在下个版本改进。";
};
