// links: Services
// Pages from outside are read by the web view: any bytes, read for any route, give a title of one line,
// a text and only messages that are whole JSON values, without a crash. The first line of the input is
// the route, the rest the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UIWebView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string route = newline == std::string::npos ? std::string() : input.substr(0, newline);
    const std::string html = newline == std::string::npos ? input : input.substr(newline + 1);
    const auto page = UIWebView::readPage(html, route);
    // A title is one line: white space is collapsed.
    if (page.title.find('\n') != std::string::npos) std::abort();
    for (const auto& message : page.messages)
        if (!Value::fromJSON(message.toJSON())) std::abort();
    // The part shown never holds more than the page.
    if (UIWebView::htmlForRoute(html, route).size() > html.size()) std::abort();
    return 0;
}
