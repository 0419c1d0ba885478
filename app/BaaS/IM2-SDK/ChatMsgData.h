#pragma once
// ChatMsgData: an outgoing content message, turned into a link message by
// IMServerCommunicator::send. Missing texts (none) go out as empty strings. A plain value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Attachment.h"

struct ChatMsgData {
    std::optional<std::string> msgId;
    std::int64_t msgType = 2;  // one of the content types 2 to 5 of IMMsgType
    std::optional<std::string> noticeType;
    std::optional<std::string> boxType;
    std::vector<std::string> receivers;
    std::optional<std::string> groupId;
    std::optional<std::string> msgContent;
    std::vector<Attachment> attachments;
    std::optional<std::string> extend;
};
