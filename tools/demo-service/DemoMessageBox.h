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

#include "DemoPracticeRoutes.h"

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
    // The front-end pages of `owner`'s newest `size` messages whose content is JSON with a text "data" of
    // at most `addressCharacters` characters (the page's address), newest first. Of the "body" text ("" when
    // it is none) and the sender's name only the first `textCharacters` characters are read.
    struct NoticePage {
        std::string address, body, senderName;
    };
    static std::vector<NoticePage> noticePages(DemoDatabase& database, const std::string& owner,
                                               std::uint32_t size, std::uint32_t addressCharacters,
                                               std::uint32_t textCharacters);
    // Replaces the (owner, sender, msgId) message with this one, under a new version.
    static void replace(DemoDatabase& database, Message message);

    // Stored contents may name the web front end by this placeholder; the box's answers carry the
    // front end's address ("<service>/fe") in its place.
    static constexpr const char* frontEndPlaceholder = "{frontEnd}";
    // The seed: the demo student's (10001) unread notices: general ones (mode "0") pointing at front-end
    // pages, tutoring ones (mode "5") for the tutorings below, one of another mode and one whose
    // extension says "accept_device" 1 (both left out by the app).
    static constexpr const char* seededOwner = "10001";
    static constexpr int seededMessages = 7;
    static constexpr int seededGeneralNotices = 3;
    static constexpr int seededTutoringNotices = 2;
    // The tutorings those notices announce: the student's two (DemoPracticeRoutes), oldest first.
    static constexpr const char* seededTutorIds[] = {DemoPracticeRoutes::correctedTutorId,
                                                     DemoPracticeRoutes::newTutorId};
    // The newest general notice's text, and its time (seconds): 2016-06-15 09:00 +08:00, after the midterm
    // of 2016-06-10 and before the final (DemoScoreRoutes).
    static constexpr const char* newestGeneralNotice = "期中考试成绩已发布，快去看看吧。";
    static constexpr long long newestGeneralNoticeTime = 1465952400;
    static void seed(DemoDatabase& database);
};
