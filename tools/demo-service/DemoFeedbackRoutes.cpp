/*
 * Stores staff replies to an account in the `feedback_reply` table and serves them as JSON.
 * `addReply` and `seed` both write through `insertReply`; the GET handler reads the rows back by
 * the request's account id, so the database is all that the writing and reading sides share.
 */
#include "DemoFeedbackRoutes.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {
std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool insertReply(DemoDatabase& database, const std::string& accountId, const std::string& content) {
    if (accountId.empty() || content.empty()) return false;
    // An unknown account ends in false with nothing written, whereas an SQL error leaves as an
    // exception.
    if (!database.queryOne("SELECT id FROM account WHERE id = ?", {accountId})) return false;
    database.execute("INSERT INTO feedback_reply (account_id, content, created_at) VALUES (?, ?, ?)",
                     {accountId, content, nowMilliseconds()});
    return true;
}
}  // namespace

void DemoFeedbackRoutes::add(DemoServer& server) {
    server.router().add("GET", "/v1/feedback/replies", [&server](DemoRequest& request) {
        auto rows = server.database().query(
            "SELECT id, content, created_at FROM feedback_reply WHERE account_id = ? ORDER BY id",
            {request.accountId});
        // Starting from an explicit array makes an account without replies answer `[]`; a default
        // json value would dump as `null`.
        nlohmann::json replies = nlohmann::json::array();
        for (const auto& row : rows) {
            replies.push_back({{"replyId", "fb-" + DemoDatabase::text(row, "id")},
                               {"content", DemoDatabase::text(row, "content")},
                               {"createdAt", DemoDatabase::integer(row, "created_at")}});
        }
        return DemoResponse::success(replies.dump());
    });
}

bool DemoFeedbackRoutes::addReply(DemoServer& server, const std::string& accountId,
                                  const std::string& content) {
    return insertReply(server.database(), accountId, content);
}

void DemoFeedbackRoutes::seed(DemoDatabase& database) {
    // The result is dropped, so account 10001 has to exist before this runs for the reply to be
    // stored.
    insertReply(database, "10001", seededReply);
}
