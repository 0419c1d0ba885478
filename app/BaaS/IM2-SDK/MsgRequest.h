#pragma once
// MsgRequest: the parameters of a message-box query. Bounds are sent only when present (an empty text
// counts as present). `msgDirection`: 0 inbox, 1 outbox, 2 all. `groupId` is carried, not sent.
// A plain value.
#include <cstdint>
#include <optional>
#include <string>

struct MsgRequest {
    std::optional<std::string> fromVersion;
    std::optional<std::string> toVersion;
    bool isAsc = false;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string boxType;
    std::int64_t msgDirection = 0;
    std::optional<std::string> groupId;

    static MsgRequest createInstance(std::optional<std::string> fromVersion,
                                     std::optional<std::string> toVersion, bool isAsc, std::uint32_t offset,
                                     std::uint32_t size, std::string boxType, std::int64_t msgDirection,
                                     std::optional<std::string> groupId) {
        return {std::move(fromVersion), std::move(toVersion), isAsc, offset, size, std::move(boxType),
                msgDirection,           std::move(groupId)};
    }
};
