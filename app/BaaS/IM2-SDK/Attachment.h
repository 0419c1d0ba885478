#pragma once
// Attachment: one attachment of a message as the app sees it; the values of the wire's AttachmentInfo
// one to one. A plain value; safe to copy between threads.
#include <cstdint>
#include <string>

struct Attachment {
    std::string attachmentId;
    std::string attachmentType;
    std::string attachmentName;
    std::int64_t attachmentSize = 0;  // bytes
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t duration = 0;

    bool operator==(const Attachment&) const = default;
};
