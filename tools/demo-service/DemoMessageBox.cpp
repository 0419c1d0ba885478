/*
 * Keeps each owner's messages in one SQLite table and orders them by a version given at insert.
 * `add` is the one way in: `replace` and `seed` go through it, so a new row's version is above
 * every version then stored. `read` and `noticePages` sort by that version, which lets a reader
 * continue from the last one it saw. The table must exist before the other calls; `seed` creates
 * it first. No state is held here beyond the database passed in.
 */
#include "DemoMessageBox.h"

#include <chrono>

#include "DemoDatabase.h"

namespace {

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Looks columns up by name, so the query behind a row must return every column named here, as the
// `SELECT *` in `read` does; their order is free.
DemoMessageBox::Message messageOf(const DemoDatabase::Row& row) {
    DemoMessageBox::Message m;
    m.owner = DemoDatabase::text(row, "owner");
    m.msgId = DemoDatabase::text(row, "msg_id");
    m.sender = DemoDatabase::text(row, "sender");
    m.senderName = DemoDatabase::text(row, "sender_name");
    m.content = DemoDatabase::text(row, "content");
    m.msgType = DemoDatabase::text(row, "msg_type");
    m.noticeType = DemoDatabase::text(row, "notice_type");
    m.boxType = DemoDatabase::text(row, "box_type");
    m.createTime = DemoDatabase::text(row, "create_time");
    m.status = DemoDatabase::text(row, "status");
    m.extend = DemoDatabase::text(row, "extend");
    m.groupId = DemoDatabase::text(row, "group_id");
    m.version = DemoDatabase::integer(row, "version");
    m.isRead = DemoDatabase::integer(row, "is_read") != 0;
    return m;
}

}  // namespace

// An existing table is left as it is, rows included, so this can run at every start. For the same
// reason a column added to this text does not reach a file that already has the table.
void DemoMessageBox::createSchema(DemoDatabase& database) {
    database.executeScript(R"SQL(
CREATE TABLE IF NOT EXISTS box_message (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    owner       TEXT NOT NULL,
    msg_id      TEXT NOT NULL,
    sender      TEXT NOT NULL,
    sender_name TEXT NOT NULL DEFAULT '',
    content     TEXT NOT NULL DEFAULT '',
    msg_type    TEXT NOT NULL DEFAULT '',
    notice_type TEXT NOT NULL DEFAULT '',
    box_type    TEXT NOT NULL DEFAULT '',
    create_time TEXT NOT NULL DEFAULT '',
    status      TEXT NOT NULL DEFAULT '0',
    extend      TEXT NOT NULL DEFAULT '',
    group_id    TEXT NOT NULL DEFAULT '',
    version     INTEGER NOT NULL,
    is_read     INTEGER NOT NULL DEFAULT 0,
    UNIQUE (owner, sender, msg_id)
);
-- Each stored message takes the greatest version plus one: without this every store reads the table.
CREATE INDEX IF NOT EXISTS box_message_version ON box_message (version);
)SQL");
}

// The version is the larger of the greatest stored one plus one, over all owners, and the clock in
// milliseconds. With 1000 stored and the clock at 5000 the row gets 5000; another in the same
// millisecond gets 5001. The caller's `version` is not used. A duplicate key inserts nothing, so
// the changed-row count is 0 and the answer false.
bool DemoMessageBox::add(DemoDatabase& database, Message m) {
    if (m.createTime.empty()) m.createTime = std::to_string(nowMilliseconds());
    // One statement: the unique key keeps a resent message once, and the version is taken in the same step.
    return database.execute(
               "INSERT OR IGNORE INTO box_message (owner, msg_id, sender, sender_name, content, msg_type, "
               "notice_type, box_type, create_time, status, extend, group_id, is_read, version) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "MAX((SELECT IFNULL(MAX(version), 0) + 1 FROM box_message), ?))",
               {m.owner, m.msgId, m.sender, m.senderName, m.content, m.msgType, m.noticeType, m.boxType,
                m.createTime, m.status, m.extend, m.groupId, std::int64_t{m.isRead ? 1 : 0},
                nowMilliseconds()}) == 1;
}

// `from` is exclusive and `to` inclusive: 5 and 8 give versions 6, 7 and 8. Passing the last
// version seen as `from` therefore continues without repeating it.
std::vector<DemoMessageBox::Message> DemoMessageBox::read(DemoDatabase& database, const std::string& owner,
                                                          std::optional<std::int64_t> from,
                                                          std::optional<std::int64_t> to, bool ascending,
                                                          std::uint32_t offset, std::uint32_t size) {
    // Placeholders are bound by position, so each condition added to the text must append its
    // parameter in the same step.
    std::string sql = "SELECT * FROM box_message WHERE owner = ?";
    std::vector<DemoDatabase::Value> params{owner};
    if (from) {
        sql += " AND version > ?";
        params.emplace_back(*from);
    }
    if (to) {
        sql += " AND version <= ?";
        params.emplace_back(*to);
    }
    sql += ascending ? " ORDER BY version ASC" : " ORDER BY version DESC";
    sql += " LIMIT ? OFFSET ?";
    // SQLite takes a negative LIMIT as no limit, and OFFSET cannot stand without a LIMIT, hence -1
    // rather than leaving the clause out.
    params.emplace_back(size == 0 ? std::int64_t{-1} : std::int64_t{size});
    params.emplace_back(std::int64_t{offset});
    std::vector<Message> messages;
    for (const auto& row : database.query(sql, params)) messages.push_back(messageOf(row));
    return messages;
}

// The sender is not part of the match, so one id can remove several rows and the answer can exceed
// the number of ids given. An id that matches nothing adds 0.
int DemoMessageBox::removeMessages(DemoDatabase& database, const std::string& owner,
                                   const std::vector<std::string>& msgIds) {
    int removed = 0;
    for (const auto& id : msgIds)
        removed += static_cast<int>(
            database.execute("DELETE FROM box_message WHERE owner = ? AND msg_id = ?", {owner, id}));
    return removed;
}

// Counts over all owners: a message stored for three receivers counts 3.
int DemoMessageBox::count(DemoDatabase& database, const std::string& sender, const std::string& msgId) {
    auto row = database.queryOne("SELECT COUNT(*) AS n FROM box_message WHERE sender = ? AND msg_id = ?",
                                 {sender, msgId});
    return row ? static_cast<int>(DemoDatabase::integer(*row, "n")) : 0;
}

// The limit applies after the filter, so older messages fill in for newer ones that do not
// qualify. An address over its limit drops the whole message, while body and name are merely cut.
// An empty "data" text still qualifies and gives an empty address. Unlike in `read`, a `size` of 0
// returns nothing. The parameters follow the placeholders through the text: the two text limits,
// owner, address limit, size.
std::vector<DemoMessageBox::NoticePage> DemoMessageBox::noticePages(DemoDatabase& database,
                                                                    const std::string& owner,
                                                                    std::uint32_t size,
                                                                    std::uint32_t addressCharacters,
                                                                    std::uint32_t textCharacters) {
    // SQLite reads the JSON in place (CASE keeps content that is no JSON from the JSON functions), so a
    // large message costs no memory here.
    const auto rows = database.query(
        "SELECT json_extract(content, '$.data') AS address, "
        "CASE WHEN json_type(content, '$.body') = 'text' THEN substr(json_extract(content, '$.body'), 1, ?) "
        "ELSE '' END AS body, substr(sender_name, 1, ?) AS sender_name FROM box_message WHERE owner = ? AND "
        "CASE WHEN json_valid(content) THEN json_type(content, '$.data') = 'text' AND "
        "length(json_extract(content, '$.data')) <= ? ELSE 0 END "
        "ORDER BY version DESC LIMIT ?",
        {std::int64_t{textCharacters}, std::int64_t{textCharacters}, owner, std::int64_t{addressCharacters},
         std::int64_t{size}});
    std::vector<NoticePage> pages;
    for (const auto& row : rows)
        pages.push_back({DemoDatabase::text(row, "address"), DemoDatabase::text(row, "body"),
                         DemoDatabase::text(row, "sender_name")});
    return pages;
}

// The old row has to go first, since `add` ignores a key that is already there. The insert then
// takes a new version, so a reader that had passed the old one is given the message again.
void DemoMessageBox::replace(DemoDatabase& database, Message message) {
    database.execute("DELETE FROM box_message WHERE owner = ? AND sender = ? AND msg_id = ?",
                     {message.owner, message.sender, message.msgId});
    add(database, std::move(message));
}

// Seeding again adds no second copy, because the fixed message ids meet the unique key; a seeded
// message deleted meanwhile comes back.
void DemoMessageBox::seed(DemoDatabase& database) {
    createSchema(database);
    struct SeedNotice {
        const char* msgId;
        std::string content;
        const char* extend;
    };
    const std::string frontEnd = frontEndPlaceholder;
    // The text is pasted into the JSON unescaped, so `body` and `page` must hold no quotes or
    // backslashes. Page "/#/notice/1" gives the data "{frontEnd}/#/notice/1".
    auto general = [&](const char* body, long long time, const char* page) {
        return std::string(R"({"body":")") + body + R"(","time_stamp":)" + std::to_string(time) +
               R"(,"type":"1","url":"","mode":"0","data":")" + frontEnd + page + R"("})";
    };
    // A tutoring's notice comes when the tutoring is set.
    auto tutoring = [](const char* body, long long timeMilliseconds, const char* tutorId) {
        // Takes milliseconds and writes whole seconds as a quoted string, where `general` takes
        // seconds and writes a bare number: 1465952400123 becomes "1465952400".
        return std::string(R"({"body":")") + body + R"(","time_stamp":")" +
               std::to_string(timeMilliseconds / 1000) + R"(","type":"2","url":"","mode":"5","data":")" +
               tutorId + R"("})";
    };
    // Oldest first, so that versions follow the times (seconds; 09:00 +08:00 unless a tutoring's): the
    // start of 高一 in 2015, the winter holiday's homework, the midterm's results, the summer's maintenance,
    // then the tutorings of 高二.
    const SeedNotice notices[] = {
        {"seed-notice-1", general("欢迎使用，开学第一周的学习安排已发布。", 1441069200, "/#/notice/1"), ""},
        {"seed-notice-2", general("寒假作业提交时间延长到下周五。", 1455498000, "/#/notice/2"), ""},
        {"seed-notice-3", general(newestGeneralNotice, newestGeneralNoticeTime, "/#/notice/3"), ""},
        {"seed-other-1",
         R"({"body":"系统维护通知","time_stamp":"1471654800","type":"3","url":"","mode":"3","data":""})", ""},
        {"seed-device-1", general("这条只发给设备端。", 1472691600, "/#/notice/9"), R"({"accept_device":1})"},
        {"seed-tutoring-1",
         tutoring("赵老师给你布置了一份化学练习。", DemoPracticeRoutes::correctedTutorTime,
                  seededTutorIds[0]),
         ""},
        {"seed-tutoring-2",
         tutoring("赵老师给你布置了一份数学练习。", DemoPracticeRoutes::newTutorTime, seededTutorIds[1]), ""},
    };
    // Array order becomes version order, even when all the inserts fall in one millisecond.
    // `createTime` stays empty, so `add` stamps the time of seeding; the notices' own times are
    // only in their content.
    for (const auto& seeded : notices) {
        Message notice;
        notice.owner = seededOwner;
        notice.msgId = seeded.msgId;
        // `DemoMessageServer::pushNotice` uses the same sender, so pushing a notice to this owner
        // under a seeded id replaces the seeded row.
        notice.sender = "system";
        notice.senderName = "启明中学";
        notice.msgType = "NOTICE";
        notice.boxType = "NOTICE";
        notice.content = seeded.content;
        notice.extend = seeded.extend;
        add(database, notice);
    }
}
