/*
 * Translates between the app's message structs and the box's protobuf bodies, and compares box
 * versions. The request functions fill a protobuf message and pass it to serialize; the parse
 * functions return an Answer whose kind tells the caller whether the body was unusable, refused or
 * carried out. versionAfter then works on the parsed messages, using versionNumber to order their
 * version texts. Nothing is kept between calls.
 */
#include "IMMessageBoxCodec.h"

#include <cctype>
#include <limits>

#include "MsgboxPbmsg.pb.h"

namespace {

// The box's answer code for a request it carried out; any other refuses it.
constexpr int kCarriedOut = 1;

// The values are matched to Attachment's fields by position. Reordering the struct's strings or
// its integers would still compile and silently swap values.
std::vector<Attachment> extractAttachmentsInfo(
    const google::protobuf::RepeatedPtrField<AttachmentInfo>& infos) {
    std::vector<Attachment> attachments;
    attachments.reserve(infos.size());
    for (const auto& info : infos)
        attachments.push_back({info.attachmentid(), info.attachmenttype(), info.attachmentname(),
                               info.attachmentsize(), info.height(), info.width(), info.duration()});
    return attachments;
}

// createInstance takes part of the fields by position; the rest are set one by one afterwards. The
// type arrives as a word and is stored as its number.
QueryMsgData convert(const MsgData& message) {
    QueryMsgData data = QueryMsgData::createInstance(
        message.msgid(), message.msgcontent(), message.createtime(), message.groupid(), message.context(),
        message.version(), message.status(), extractAttachmentsInfo(message.attachments()), message.extend());
    data.sender = message.sender();
    data.isRead = message.isread();
    data.senderName = message.sendername();
    data.receivers.assign(message.receivers().begin(), message.receivers().end());
    data.noticeType = message.noticetype();
    data.msgType = IMMessageBoxCodec::convertFromString(message.msgtype());
    return data;
}

// A template because the sync and query responses are separate protobuf types with the same code,
// msg and data fields.
template <class Response>
IMMessageBoxCodec::Answer parseListResponse(std::string_view body) {
    using Kind = IMMessageBoxCodec::Answer::Kind;
    IMMessageBoxCodec::Answer answer;
    Response response;
    // ParseFromArray refuses malformed bytes and a message whose required fields are missing.
    if (body.empty() || !response.ParseFromArray(body.data(), static_cast<int>(body.size()))) return answer;
    if (response.code() != kCarriedOut) {
        // A refusal keeps the box's text and leaves the message list empty, even if the response
        // carried data.
        answer.kind = Kind::Refused;
        answer.msg = response.msg();
        return answer;
    }
    answer.kind = Kind::Messages;
    answer.messages.reserve(response.data_size());
    for (const auto& message : response.data()) answer.messages.push_back(convert(message));
    return answer;
}

// The partial form skips the check for required fields, so a request lacking one still yields
// bytes instead of an error.
std::string serialize(const google::protobuf::MessageLite& message) {
    std::string bytes;
    message.SerializePartialToString(&bytes);
    return bytes;
}

}  // namespace

std::string IMMessageBoxCodec::syncRequest(const std::string& userId,
                                           const std::optional<std::string>& fromVersion) {
    SyncMsgRequest request;
    request.set_receiver(userId);
    request.set_fromversion(fromVersion.value_or(""));
    request.set_sorttype("desc");
    return serialize(request);
}

std::optional<std::string> IMMessageBoxCodec::queryRequest(const MsgRequest& from,
                                                           const std::string& userId) {
    static const char* const queryTypes[] = {"inbox", "outbox", "all"};
    // Guards the index into queryTypes: 0 is inbox, 1 is outbox, 2 is all.
    if (from.msgDirection < 0 || from.msgDirection > 2) return std::nullopt;
    QueryBoxRequest request;
    // A missing bound is left unset here, whereas the sync sends a missing version as an empty
    // string.
    if (from.fromVersion) request.set_fromversion(*from.fromVersion);
    if (from.toVersion) request.set_toversion(*from.toVersion);
    request.set_sorttype(from.isAsc ? "asc" : "desc");
    request.set_offset(from.offset);
    request.set_size(from.size);
    request.set_userid(userId);
    request.set_boxtype(from.boxType);
    request.set_querytype(queryTypes[from.msgDirection]);
    return serialize(request);
}

std::string IMMessageBoxCodec::deleteRequest(const std::vector<std::string>& msgIds) {
    DeleteByMsgIdRequest request;
    for (const auto& id : msgIds) request.add_msgids(id);
    return serialize(request);
}

IMMessageBoxCodec::Answer IMMessageBoxCodec::parseSyncResponse(std::string_view body) {
    return parseListResponse<SyncMsgResponse>(body);
}

IMMessageBoxCodec::Answer IMMessageBoxCodec::parseQueryResponse(std::string_view body) {
    return parseListResponse<QueryBoxResponse>(body);
}

IMMessageBoxCodec::Answer IMMessageBoxCodec::parseDeleteResponse(std::string_view body) {
    Answer answer;
    DeleteByMsgIdResponse response;
    if (body.empty() || !response.ParseFromArray(body.data(), static_cast<int>(body.size()))) return answer;
    // For a delete, Messages just means carried out; the message list stays empty. The text is
    // copied either way, and IMMessageBox passes it on for a refusal.
    answer.kind = response.code() == kCarriedOut ? Answer::Kind::Messages : Answer::Kind::Refused;
    answer.msg = response.msg();
    return answer;
}

// The match is exact and case-sensitive, so an unknown, empty or lower-case word gives 14.
std::int64_t IMMessageBoxCodec::convertFromString(const std::string& word) {
    if (word == "CHAT") return 2;
    if (word == "GROUPCHAT") return 3;
    if (word == "PUBLISH") return 4;
    if (word == "NOTICE") return 5;
    if (word == "LOGOUT") return 13;
    return 14;
}

// Reads a leading number and ignores what follows: " 42abc" gives 42. No text, no digits or a
// number that does not fit gives 0.
std::int64_t IMMessageBoxCodec::versionNumber(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::size_t i = 0;
    const std::string& s = *text;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t magnitude = 0;
    // The negative range reaches one further than the positive, so the limit is
    // 9223372036854775808 after a minus sign and 9223372036854775807 otherwise.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const auto digit = static_cast<std::uint64_t>(s[i] - '0');
        // Tested before multiplying, so the magnitude never passes the limit. For a positive
        // number at 922337203685477580, digit 7 gives a bound of 922337203685477580 and passes;
        // digit 8 gives 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10) return 0;  // does not fit: not a version we can compare
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value is returned directly, because its magnitude does not fit in int64_t and
    // could not be negated after a cast.
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// Picks the highest version by number, whatever order the messages come in. From "10" with
// messages "9", "12" and "11" the result is "12"; compared as text, "9" would win.
std::optional<std::string> IMMessageBoxCodec::versionAfter(std::optional<std::string> current,
                                                           const std::vector<QueryMsgData>& messages) {
    std::int64_t currentNumber = versionNumber(current);
    for (const auto& message : messages) {
        std::int64_t number = versionNumber(message.version);
        // Strictly greater, so an equal number keeps the current text. With no current version the
        // count starts at 0, and a version that reads as 0 or less leaves it none.
        if (number > currentNumber) {
            current = message.version;
            currentNumber = number;
        }
    }
    return current;
}
