#pragma once
// DemoMessageBox: the demo service's message box, table `box_message` — one row per (owner, sender,
// msgId), with a version that only grows (the largest so far plus one, and never below the time in
// milliseconds, so versions do not go back across a reseed either).
//
// Threading: safe from any thread (the database serialises).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DemoDatabase;

struct DemoMessageBox {
    struct Message {
        std::string owner, msgId, sender, senderName, content, msgType, noticeType, boxType, createTime;
        std::string status = "0", extend, groupId;
        std::int64_t version = 0;
        bool isRead = false;
    };
    static void createSchema(DemoDatabase& database);
    // Stores the message unless its (owner, sender, msgId) is there; answers whether it was stored.
    static bool add(DemoDatabase& database, Message message);
    // Messages of `owner` with from < version (< to), newest or oldest first, `size` 0 = all.
    static std::vector<Message> read(DemoDatabase& database, const std::string& owner,
                                     std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                                     bool ascending, std::uint32_t offset, std::uint32_t size);
    static int removeMessages(DemoDatabase& database, const std::string& owner,
                              const std::vector<std::string>& msgIds);
    static int count(DemoDatabase& database, const std::string& sender, const std::string& msgId);
    // The seed's notice for the demo student.
    static void seed(DemoDatabase& database);
};
