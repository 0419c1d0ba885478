#pragma once
// QueryMsgData: one message-box message as the app sees it, converted from the box's MsgData
// (IMMessageBoxCodec). A plain value; safe to copy between threads.
#include <cstdint>
#include <string>
#include <vector>

#include "Attachment.h"

struct QueryMsgData {
    std::string msgId;
    std::string msgContent;
    std::int64_t msgType = 14;  // IMMsgType, from the box's word (convertFromString)
    std::string noticeType;
    std::string senderName;
    std::string sender;
    std::vector<std::string> receivers;
    std::string createTime;
    std::string groupId;
    std::string context;
    std::string version;
    bool isRead = false;
    std::string status;
    std::vector<Attachment> attachments;
    std::string extend;

    static QueryMsgData createInstance(std::string msgId, std::string msgContent, std::string createTime,
                                       std::string groupId, std::string context, std::string version,
                                       std::string status, std::vector<Attachment> attachments,
                                       std::string extend) {
        QueryMsgData data;
        data.msgId = std::move(msgId);
        data.msgContent = std::move(msgContent);
        data.createTime = std::move(createTime);
        data.groupId = std::move(groupId);
        data.context = std::move(context);
        data.version = std::move(version);
        data.status = std::move(status);
        data.attachments = std::move(attachments);
        data.extend = std::move(extend);
        return data;
    }
};
