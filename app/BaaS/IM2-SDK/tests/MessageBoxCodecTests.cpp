// The message-box bodies and answers without a network: request fields as the box expects them,
// conversion of box messages, the failure kinds, and versions compared as integers.
#include <gtest/gtest.h>

#include "IMMessageBoxCodec.h"
#include "MsgboxPbmsg.pb.h"

namespace {

// Exercises the codec in both directions: the requests it builds are compared byte for byte or
// parsed back with the generated protobuf classes, and answers serialised here are handed to its
// parsers. message() and syncAnswer() supply a valid starting point, from which the tests add or
// remove single pieces to reach the failure kinds. The last test follows the stored version
// through lists of messages and checks which text is kept.
MsgData message(const std::string& version, const std::string& type = "NOTICE") {
    MsgData data;
    data.set_msgid("m" + version);
    data.set_version(version);
    data.set_status("0");
    data.set_msgtype(type);
    return data;
}

std::string syncAnswer(unsigned code, std::vector<MsgData> messages, bool withMsg = true) {
    SyncMsgResponse response;
    response.set_code(code);
    if (withMsg) response.set_msg("ok");
    for (auto& m : messages) *response.add_data() = m;
    // Partial serialisation skips the check for required fields, so an answer can also be built
    // with msg or a status left out.
    return response.SerializePartialAsString();
}

}  // namespace

// A key byte is the field number times eight plus wire type 2, so 0x0A, 0x12 and 0x1A are fields
// 1, 2 and 3, each followed by its length. The literals are split because a hex escape would
// swallow a following "7" or the "de" of "desc". The second body contains a zero byte, so its
// length is given explicitly: 3 + 2 + 6 = 11.
TEST(MessageBoxCodecTest, RequestBodies) {
    // Field 1 "7", field 2 "12", field 3 "desc", in this order.
    EXPECT_EQ(IMMessageBoxCodec::syncRequest("7", "12"), std::string("\x0A\x01"
                                                                     "7"
                                                                     "\x12\x02"
                                                                     "12"
                                                                     "\x1A\x04"
                                                                     "desc"));
    // Nothing stored: the version still goes out, empty.
    EXPECT_EQ(IMMessageBoxCodec::syncRequest("7", std::nullopt), std::string("\x0A\x01"
                                                                             "7"
                                                                             "\x12\x00"
                                                                             "\x1A\x04"
                                                                             "desc",
                                                                             11));

    QueryBoxRequest query;
    // Absent versions have to stay off the wire, which is why the checks ask has_fromversion() and
    // not just for an empty text. The flag true gives "asc" and the number 1 gives "outbox"; the
    // next request has false and 2 for "desc" and "all".
    auto body = IMMessageBoxCodec::queryRequest(
        MsgRequest::createInstance(std::nullopt, std::nullopt, true, 0, 20, "NOTICE", 1, "g"), "7");
    ASSERT_TRUE(body);
    ASSERT_TRUE(query.ParseFromString(*body));
    EXPECT_FALSE(query.has_fromversion());
    EXPECT_FALSE(query.has_toversion());
    EXPECT_EQ(query.sorttype(), "asc");
    EXPECT_EQ(query.querytype(), "outbox");
    EXPECT_EQ(query.userid(), "7");
    EXPECT_EQ(query.size(), 20u);

    body = IMMessageBoxCodec::queryRequest(MsgRequest::createInstance("", "9", false, 3, 0, "NOTICE", 2, {}),
                                           "7");
    // ParseFromString() clears the message first, so values of the first query cannot satisfy
    // these checks. The empty from-version is sent as a present field, unlike the absent one
    // above.
    ASSERT_TRUE(query.ParseFromString(*body));
    EXPECT_TRUE(query.has_fromversion());
    EXPECT_EQ(query.fromversion(), "");
    EXPECT_EQ(query.toversion(), "9");
    EXPECT_EQ(query.sorttype(), "desc");
    EXPECT_EQ(query.querytype(), "all");
    EXPECT_EQ(query.offset(), 3u);
    // A request that cannot be expressed gives no body at all, so a caller has to test the result
    // before dereferencing it.
    EXPECT_FALSE(
        IMMessageBoxCodec::queryRequest(MsgRequest::createInstance({}, {}, false, 0, 0, "N", 3, {}), "7"));

    DeleteByMsgIdRequest remove;
    ASSERT_TRUE(remove.ParseFromString(IMMessageBoxCodec::deleteRequest({"a", "b"})));
    EXPECT_EQ(std::vector<std::string>(remove.msgids().begin(), remove.msgids().end()),
              (std::vector<std::string>{"a", "b"}));
}

TEST(MessageBoxCodecTest, ConversionOfABoxMessage) {
    MsgData data = message("100", "GROUPCHAT");
    data.set_msgcontent("{\"body\":\"hi\"}");
    data.set_sender("s");
    data.set_sendername("名");
    data.add_receivers("r1");
    data.add_receivers("r2");
    data.set_isread(true);
    data.set_extend("e");
    data.set_noticetype("n");
    AttachmentInfo* info = data.add_attachments();
    info->set_attachmentid("att");
    info->set_attachmentsize(5);
    info->set_width(3);
    auto answer = IMMessageBoxCodec::parseSyncResponse(syncAnswer(1, {data}));
    ASSERT_EQ(answer.kind, IMMessageBoxCodec::Answer::Kind::Messages);
    ASSERT_EQ(answer.messages.size(), 1u);
    const QueryMsgData& m = answer.messages[0];
    EXPECT_EQ(m.msgId, "m100");
    EXPECT_EQ(m.msgType, 3);
    EXPECT_EQ(m.senderName, "名");
    EXPECT_EQ(m.receivers, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_TRUE(m.isRead);
    EXPECT_EQ(m.version, "100");
    ASSERT_EQ(m.attachments.size(), 1u);
    // Fields left unset on the attachment arrive as empty strings and zeros. Size 5 and width 3
    // differ, so a mix-up of the two would show.
    EXPECT_EQ(m.attachments[0], (Attachment{"att", "", "", 5, 0, 3, 0}));

    // Matching is case-sensitive: "NOTICE" gives 5, while "notice" falls to 14, as the empty word
    // does.
    struct Word {
        const char* word;
        std::int64_t type;
    } words[] = {{"CHAT", 2},    {"GROUPCHAT", 3}, {"PUBLISH", 4}, {"NOTICE", 5},
                 {"LOGOUT", 13}, {"notice", 14},   {"", 14}};
    for (const auto& w : words) EXPECT_EQ(IMMessageBoxCodec::convertFromString(w.word), w.type) << w.word;
}

TEST(MessageBoxCodecTest, AnswersThatFail) {
    using Kind = IMMessageBoxCodec::Answer::Kind;
    // This message and the next each lack one field. That fails the whole answer; the faulty
    // message is not merely dropped from the list.
    MsgData noStatus = message("5");
    noStatus.clear_status();
    MsgData attachmentWithoutId = message("6");
    attachmentWithoutId.add_attachments()->set_attachmentname("x");
    struct Case {
        const char* name;
        std::string body;
        Kind kind;
    } cases[] = {
        {"empty body", "", Kind::Invalid},
        {"not protobuf", "<html>", Kind::Invalid},
        {"code 1 without msg", syncAnswer(1, {}, false), Kind::Invalid},
        {"a message without status", syncAnswer(1, {noStatus}), Kind::Invalid},
        {"an attachment without id", syncAnswer(1, {attachmentWithoutId}), Kind::Invalid},
        {"code 0", syncAnswer(0, {message("7")}), Kind::Refused},
        {"code 1, no messages", syncAnswer(1, {}), Kind::Messages},
    };
    for (const auto& c : cases) {
        auto sync = IMMessageBoxCodec::parseSyncResponse(c.body);
        EXPECT_EQ(sync.kind, c.kind) << c.name;
        // The refused answer does carry message "7", so this shows that its messages are withheld.
        // An empty list under code 1 is a success, not a failure.
        if (sync.kind != Kind::Messages) {
            EXPECT_TRUE(sync.messages.empty()) << c.name;
        }
    }
    // Code 2 is refused just as code 0 is above, and the server's text is kept for the caller.
    DeleteByMsgIdResponse refused;
    refused.set_code(2);
    refused.set_msg("no such message");
    auto answer = IMMessageBoxCodec::parseDeleteResponse(refused.SerializeAsString());
    EXPECT_EQ(answer.kind, Kind::Refused);
    EXPECT_EQ(answer.msg, "no such message");
}

TEST(MessageBoxCodecTest, VersionsAreComparedAsIntegers) {
    // Builds messages that differ in their version alone, the sixth argument.
    auto list = [](std::vector<std::string> versions) {
        std::vector<QueryMsgData> messages;
        for (auto& v : versions)
            messages.push_back(QueryMsgData::createInstance("", "", "", "", "", v, "0", {}, ""));
        return messages;
    };
    // The stored version gives way only to a larger number. "100" replaces "99", although it sorts
    // lower as text, and "0" does not replace an absent version. Leading space, a plus sign and
    // trailing characters are tolerated: " 12x" counts as 12 and beats "11". The winner is
    // returned in its original spelling, so " 12x" and "+4" come back unchanged.
    struct Case {
        std::optional<std::string> stored;
        std::vector<std::string> versions;
        std::optional<std::string> after;
    } cases[] = {
        {"99", {"100", "98"}, "100"},
        {"9", {"10"}, "10"},
        {"5", {"", "abc", "4"}, "5"},
        {std::nullopt, {"0"}, std::nullopt},
        {std::nullopt, {" 12x", "11"}, " 12x"},
        {"3", {"99999999999999999999"}, "3"},  // does not fit: not a version
        {"3", {"-5", "+4"}, "+4"},
        {"7", {}, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IMMessageBoxCodec::versionAfter(c.stored, list(c.versions)), c.after)
            << c.stored.value_or("none");
    // Both ends of the 64-bit range are still read exactly, but one past the top gives 0. Clamping
    // it to the maximum instead would let an unreadable version outrank every later one.
    EXPECT_EQ(IMMessageBoxCodec::versionNumber("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(IMMessageBoxCodec::versionNumber("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(IMMessageBoxCodec::versionNumber("9223372036854775808"), 0);
}
