#pragma once
// IMMessageBoxCodec: the bodies of the three message-box calls (sync, query, delete) and the reading of
// their answers — parse, check, convert each box message into a QueryMsgData — plus the box version
// rules. Pure functions over bytes; the HTTP exchange itself is IMServerCommunicator's.
//
// Threading: no state; safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MsgRequest.h"
#include "QueryMsgData.h"

class IMMessageBoxCodec {
public:
    static constexpr const char* syncPath = "/msg_box/syncMsgPb";
    static constexpr const char* queryPath = "/msg_box/queryBoxPb";
    static constexpr const char* deletePath = "/msg_box/deleteByMsgIds";

    // SyncMsgRequest: receiver, fromVersion (always set, empty when none is stored), sortType "desc".
    static std::string syncRequest(const std::string& userId, const std::optional<std::string>& fromVersion);
    // QueryBoxRequest (createQueryBoxRequest); none when the direction is not 0, 1 or 2.
    static std::optional<std::string> queryRequest(const MsgRequest& request, const std::string& userId);
    static std::string deleteRequest(const std::vector<std::string>& msgIds);

    struct Answer {
        enum class Kind { Messages, Invalid, Refused } kind = Kind::Invalid;
        std::vector<QueryMsgData> messages;  // Messages: in the answer's order
        std::string msg;                     // Refused: the answer's own text
    };
    // A sync or query answer: Invalid when the bytes are not a complete response (a message without
    // version or status, an attachment without id), Refused when its code is not 1.
    static Answer parseSyncResponse(std::string_view body);
    static Answer parseQueryResponse(std::string_view body);
    static Answer parseDeleteResponse(std::string_view body);

    // "CHAT" 2, "GROUPCHAT" 3, "PUBLISH" 4, "NOTICE" 5, "LOGOUT" 13, any other word 14.
    static std::int64_t convertFromString(const std::string& word);
    // A version text as a signed 64-bit number: leading blanks, an optional sign, then digits; text
    // without digits, and a number too large for 64 bits, count as 0.
    static std::int64_t versionNumber(const std::optional<std::string>& text);
    // The version after these messages: the text of the first message whose number is the greatest and
    // greater than `current`'s, or `current` itself.
    static std::optional<std::string> versionAfter(std::optional<std::string> current,
                                                   const std::vector<QueryMsgData>& messages);
};
