/*
 * Each method runs one SQL statement on the session table and nothing is cached here, so a change
 * counts from the next find. A NULL expired_code marks a live session; create writes it and
 * expireAll replaces it. endAll deletes the rows, so find then answers nullopt, not a code.
 */
#include "DemoSessions.h"

#include <ctime>

#include "DemoDatabase.h"
#include "DemoPasswords.h"

std::string DemoSessions::create(const std::string& accountId) {
    std::string id = DemoPasswords::randomHex(16);
    database_.execute("INSERT INTO session (id, account_id, created_at, expired_code) VALUES (?, ?, ?, NULL)",
                      {id, accountId, static_cast<std::int64_t>(std::time(nullptr))});
    return id;
}

std::optional<DemoSessions::Session> DemoSessions::find(const std::string& sessionId) const {
    auto row = database_.queryOne("SELECT account_id, expired_code FROM session WHERE id = ?", {sessionId});
    if (!row) return std::nullopt;
    Session session{DemoDatabase::text(*row, "account_id"), std::nullopt};
    if (!DemoDatabase::isNull(*row, "expired_code")) {
        session.expiredCode = static_cast<int>(DemoDatabase::integer(*row, "expired_code"));
    }
    return session;
}

void DemoSessions::expireAll(int code) {
    // The NULL test keeps the first code: a later expireAll passes over rows already marked.
    database_.execute("UPDATE session SET expired_code = ? WHERE expired_code IS NULL",
                      {static_cast<std::int64_t>(code)});
}

void DemoSessions::endAll(const std::string& accountId, const std::string& keep) {
    database_.execute("DELETE FROM session WHERE account_id = ? AND id <> ?", {accountId, keep});
}
