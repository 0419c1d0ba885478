// links: AppMessages AppShell
// Fuzz target: a message-box message's content and extension as the notice store reads them. The input is
// split at its first NUL into the content and the extension; the extension check runs, then the content is
// mapped into a notice (modes "0" and "5" only) and every field read back. Nothing touches a database.
#include <cstddef>
#include <cstdint>
#include <string>

#include "QueryMsgData.h"
#include "ZBIMService.h"
#include "ZBNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    QueryMsgData message;
    message.msgId = "fuzz";
    message.version = "1";
    message.msgContent = input.substr(0, split);
    if (split != std::string::npos) message.extend = input.substr(split + 1);
    ZBIMService::acceptsExtension(message.extend);
    if (auto notice = ZBIMService::noticeFromMessage(message)) {
        std::size_t total = 0;
        for (const auto* field : {&notice->title(), &notice->url(), &notice->timestamp(), &notice->mode(),
                                  &notice->data(), &notice->type()})
            total += field->value_or("").size();
        if (total > 2 * size + 64) __builtin_trap();  // no field grows beyond its input
    }
    return 0;
}
