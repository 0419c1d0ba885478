/*
 * Keeps groups, their members and a per-user index of groups in three tables, and answers the
 * calls that change or read them. A request passes through `texts`, which checks its parameters,
 * and, for most calls on an existing group, through `onGroup`, which checks the group and where
 * needed its creator before the handler's own SQL runs. Refusals are ordinary envelopes with code
 * 0. `createSchema` has to run before the first call, since the handlers expect the tables.
 */
#include "DemoAddressBookRoutes.h"

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

using json = nlohmann::json;

// Without an argument the data is JSON null, so a call with nothing to report still answers code
// 1.
DemoResponse answer(const json& data = nullptr) {
    return DemoResponse::envelope(1, "success", data.dump());
}

DemoResponse refuse(const std::string& message) {
    return DemoResponse::envelope(0, message);
}

// The named texts of the request, each present and within the cap; none otherwise.
std::optional<std::vector<std::string>> texts(const DemoRequest& request,
                                              std::initializer_list<const char*> names) {
    // The values come back in the order of the names, which is why handlers can pick them by
    // index. One missing, empty or too long text fails the whole set. The cap counts bytes: 85
    // Chinese characters of three UTF-8 bytes make 255 and pass, 86 make 258 and do not.
    std::vector<std::string> values;
    for (const char* name : names) {
        auto value = request.param(name);
        if (!value || value->empty() || value->size() > DemoAddressBookRoutes::maximumText)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// The generator is shared by the worker threads, so the lock covers each draw. The text is "g" and
// 16 hexadecimal digits, zero-padded; with the closing null that is 18 of the 24 bytes.
std::string newGroupId() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    char text[24];
    std::snprintf(text, sizeof text, "g%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// Broken text parses to a discarded value, which is no object either, so one test turns both
// broken and non-object text into {}.
json fieldsOf(const std::string& text) {
    auto fields = json::parse(text, nullptr, false);
    return fields.is_object() ? fields : json::object();
}

std::optional<DemoDatabase::Row> groupOf(DemoDatabase& database, const std::string& groupId) {
    return database.queryOne("SELECT * FROM ab_group WHERE group_id = ?", {groupId});
}

using Handler = std::function<DemoResponse(DemoDatabase&, const DemoRequest&)>;

// A call on an existing group; `creatorOnly` refuses everyone but its creator.
DemoResponse onGroup(DemoDatabase& database, const DemoRequest& request, bool creatorOnly,
                     const std::function<DemoResponse(const std::string& groupId)>& body) {
    // The checks run from the group id to the group to the creator, and the first failure is the
    // answer. Handlers check their other parameters inside `body`, so a caller who is not the
    // creator hears that before hearing of a missing name.
    auto ids = texts(request, {"groupId"});
    if (!ids) return refuse("\"groupId\" is missing");
    auto group = groupOf(database, (*ids)[0]);
    if (!group) return refuse("no such group");
    if (creatorOnly && DemoDatabase::text(*group, "creator") != request.accountId)
        return refuse("only the creator may do this");
    return body((*ids)[0]);
}

// The caller is stored as creator but gets no member row; being listed among the elements takes a
// separate `addElement`.
DemoResponse buildGroup(DemoDatabase& database, const DemoRequest& request) {
    auto values = texts(request, {"groupName"});
    if (!values) return refuse("\"groupName\" is missing");
    const std::string groupId = newGroupId();
    database.execute("INSERT INTO ab_group (group_id, group_name, creator) VALUES (?, ?, ?)",
                     {groupId, (*values)[0], request.accountId});
    return answer({{"groupId", groupId}});
}

DemoResponse deleteGroup(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, true, [&](const std::string& groupId) {
        // The tables declare no foreign keys, so members and index entries have to be deleted
        // explicitly. The transaction keeps the three deletes together, so no entries are left
        // pointing to a deleted group.
        database.transaction([&] {
            database.execute("DELETE FROM ab_element WHERE group_id = ?", {groupId});
            database.execute("DELETE FROM ab_index WHERE group_id = ?", {groupId});
            database.execute("DELETE FROM ab_group WHERE group_id = ?", {groupId});
        });
        return answer();
    });
}

DemoResponse updateGroupName(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, true, [&](const std::string& groupId) {
        auto values = texts(request, {"groupName"});
        if (!values) return refuse("\"groupName\" is missing");
        database.execute("UPDATE ab_group SET group_name = ? WHERE group_id = ?", {(*values)[0], groupId});
        return answer();
    });
}

// Later creator-only calls compare with the new value, so a creator who hands the group to someone
// else can no longer rename it, delete it or hand it on.
DemoResponse updateCreator(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, true, [&](const std::string& groupId) {
        auto values = texts(request, {"creator"});
        if (!values) return refuse("\"creator\" is missing");
        database.execute("UPDATE ab_group SET creator = ? WHERE group_id = ?", {(*values)[0], groupId});
        return answer();
    });
}

DemoResponse addElement(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        auto values = texts(request, {"uid"});
        if (!values) return refuse("\"uid\" is missing");
        // The primary key on group and uid makes a repeated add do nothing: the member keeps the
        // fields it has, and the call still succeeds.
        database.execute("INSERT OR IGNORE INTO ab_element (group_id, uid) VALUES (?, ?)",
                         {groupId, (*values)[0]});
        return answer();
    });
}

// The member's fields go with its row, but the index entry stays until `deleteIndex`. Removing a
// uid that is not a member succeeds too.
DemoResponse removeElement(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        auto values = texts(request, {"uid"});
        if (!values) return refuse("\"uid\" is missing");
        database.execute("DELETE FROM ab_element WHERE group_id = ? AND uid = ?", {groupId, (*values)[0]});
        return answer();
    });
}

DemoResponse setGroupField(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        auto values = texts(request, {"field", "value"});
        if (!values) return refuse("\"field\" or \"value\" is missing");
        // Quoting the name makes it a single key: "a.b" gives the path $."a.b", where a bare $.a.b
        // would address b inside a. The value is bound as text, so "1" is stored as the string
        // "1", and setting a name again replaces its value.
        database.execute(
            "UPDATE ab_group SET fields = json_set(fields, '$.' || json_quote(?), ?) WHERE group_id = ?",
            {(*values)[0], (*values)[1], groupId});
        return answer();
    });
}

DemoResponse setElementField(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        auto values = texts(request, {"uid", "field", "value"});
        if (!values) return refuse("\"uid\", \"field\" or \"value\" is missing");
        // The SQL wants field, value, group and uid while `values` holds uid, field and value,
        // hence the index order 1, 2, 0. No changed row means the uid is not in the group.
        if (database.execute("UPDATE ab_element SET fields = json_set(fields, '$.' || json_quote(?), ?) "
                             "WHERE group_id = ? AND uid = ?",
                             {(*values)[1], (*values)[2], groupId, (*values)[0]}) == 0)
            return refuse("no such member");
        return answer();
    });
}

DemoResponse queryForward(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        // `onGroup` hands over only the id, so the row is read again for its name, creator and
        // fields. Members follow in rowid order, the order they were added.
        auto group = groupOf(database, groupId);
        json elements = json::array();
        for (const auto& row : database.query(
                 "SELECT uid, fields FROM ab_element WHERE group_id = ? ORDER BY rowid", {groupId}))
            elements.push_back({{"uid", DemoDatabase::text(row, "uid")},
                                {"fields", fieldsOf(DemoDatabase::text(row, "fields"))}});
        return answer({{"groupId", groupId},
                       {"groupName", DemoDatabase::text(*group, "group_name")},
                       {"creator", DemoDatabase::text(*group, "creator")},
                       {"fields", fieldsOf(DemoDatabase::text(*group, "fields"))},
                       {"elements", elements}});
    });
}

// Reads the index alone, not the member table, so a user added with `addElement` but never indexed
// is not found here. A uid without entries gives an empty array.
DemoResponse queryIndex(DemoDatabase& database, const DemoRequest& request) {
    auto values = texts(request, {"uid"});
    if (!values) return refuse("\"uid\" is missing");
    json groups = json::array();
    for (const auto& row :
         database.query("SELECT group_id FROM ab_index WHERE uid = ? ORDER BY rowid", {(*values)[0]}))
        groups.push_back(DemoDatabase::text(row, "group_id"));
    return answer(groups);
}

// Going through `onGroup` means an entry can be made only for a group that exists at that moment.
// A repeated entry is ignored by the primary key.
DemoResponse addIndex(DemoDatabase& database, const DemoRequest& request) {
    return onGroup(database, request, false, [&](const std::string& groupId) {
        auto values = texts(request, {"uid"});
        if (!values) return refuse("\"uid\" is missing");
        database.execute("INSERT OR IGNORE INTO ab_index (uid, group_id) VALUES (?, ?)",
                         {(*values)[0], groupId});
        return answer();
    });
}

// Needs no existing group, so an entry can be removed whatever became of its group; removing an
// absent one succeeds as well.
DemoResponse deleteIndex(DemoDatabase& database, const DemoRequest& request) {
    auto values = texts(request, {"uid", "groupId"});
    if (!values) return refuse("\"uid\" or \"groupId\" is missing");
    database.execute("DELETE FROM ab_index WHERE uid = ? AND group_id = ?", {(*values)[0], (*values)[1]});
    return answer();
}

}  // namespace

void DemoAddressBookRoutes::createSchema(DemoDatabase& database) {
    // The composite keys are what the INSERT OR IGNORE calls rely on to drop duplicates. The '{}'
    // defaults let inserts leave `fields` out and give json_set an object to write into. Running
    // the script again leaves existing tables as they are.
    database.executeScript(R"SQL(
CREATE TABLE IF NOT EXISTS ab_group (
    group_id   TEXT PRIMARY KEY,
    group_name TEXT NOT NULL,
    creator    TEXT NOT NULL,
    fields     TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE IF NOT EXISTS ab_element (
    group_id TEXT NOT NULL,
    uid      TEXT NOT NULL,
    fields   TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (group_id, uid)
);
CREATE TABLE IF NOT EXISTS ab_index (
    uid      TEXT NOT NULL,
    group_id TEXT NOT NULL,
    PRIMARY KEY (uid, group_id)
);
)SQL");
}

void DemoAddressBookRoutes::add(DemoServer& server) {
    const std::pair<const char*, std::pair<const char*, Handler>> calls[] = {
        {"POST", {"/addressBook/buildGroup", buildGroup}},
        {"POST", {"/addressBook/deleteGroup", deleteGroup}},
        {"POST", {"/addressBook/updateGroupName", updateGroupName}},
        {"POST", {"/addressBook/updateCreator", updateCreator}},
        {"POST", {"/addressBook/addElement", addElement}},
        {"POST", {"/addressBook/removeElement", removeElement}},
        {"POST", {"/addressBook/body/setField", setGroupField}},
        {"POST", {"/addressBook/element/setField", setElementField}},
        {"GET", {"/addressBook/queryForward", queryForward}},
        {"GET", {"/addressBook/queryIndex", queryIndex}},
        {"POST", {"/addressBook/addIndex", addIndex}},
        {"POST", {"/addressBook/deleteIndex", deleteIndex}},
    };
    for (const auto& [method, call] : calls) {
        // The table is local to this function, so each registered call keeps its own copy of the
        // handler; a reference into the table would dangle once `add` returns. The server is held
        // by reference and must outlive the router's calls.
        Handler handler = call.second;
        server.router().add(method, call.first, [&server, handler](DemoRequest& request) {
            return handler(server.database(), request);
        });
    }
}
