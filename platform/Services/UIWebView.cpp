/*
 * Loads a page over NSURLSession and shows its readable text in a label, without running scripts.
 * A navigation is queued on the main queue, put to the delegate, then handed to the Loader, whose
 * callbacks come back through acceptAnswer, reportProgress and finishLoad or failLoad. finishLoad
 * cuts the HTML down to the section for the address's route, reads text, title and bridge messages
 * from it and updates the history. Two pieces of state hold this together: loading_ tells whether
 * a navigation is still live, and the loader's task tells the current transfer from earlier ones.
 */
#include "UIWebView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "Dispatch.h"
#include "Log.h"
#include "NSURLError.h"
#include "NSURLSession.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {

// Works byte by byte, so the result has the same length as the input. The parsers below depend on
// that: they search the lower-case copy and use the positions found to cut from the original.
std::string lowerASCII(std::string text) {
    // std::tolower is undefined for negative values other than EOF, which a plain char from a
    // UTF-8 byte can be, hence the cast.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Writes one code point as one to four UTF-8 bytes: the lead byte carries the top bits, each
// following byte six more. 0x4E2D takes the three-byte branch and gives E4 B8 AD.
void appendUTF8(std::string& out, unsigned long code) {
    // Zero, surrogates and values beyond Unicode's range have no valid encoding here and become
    // the replacement character U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character references pages commonly use; an unknown one stays as written.
std::string decodeEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        std::size_t semi = text.find(';', i);
        // An ampersand with no semicolon within ten characters is ordinary text. Only the "&" is
        // copied, and the scan goes on right after it.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        if (!name.empty() && name[0] == '#') {
            bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            std::string digits = name.substr(hex ? 2 : 1);
            char* end = nullptr;
            // "&#65;" is read in base 10 and "&#x41;" in base 16, both giving "A". The end pointer
            // must reach the terminator, so "&#12ab;" is not taken as 12 but stays as written.
            unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (!digits.empty() && end && *end == '\0') {
                appendUTF8(out, code);
                i = semi + 1;
                continue;
            }
        } else {
            static const std::pair<const char*, const char*> named[] = {
                {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
            bool found = false;
            for (const auto& [key, value] : named) {
                if (name == key) {
                    out += value;
                    found = true;
                    break;
                }
            }
            if (found) {
                i = semi + 1;
                continue;
            }
        }
        // Nothing matched, so the "&" itself is kept. Decoded output is not scanned again:
        // "&amp;lt;" gives "&lt;", not "<".
        out += text[i++];
    }
    return out;
}

// Runs of white space become one space; the ends are trimmed.
std::string collapseSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (isSpace(c)) {
            space = true;
            continue;
        }
        // A space is written only once a further character follows, and not at the start, which
        // trims both ends without a second pass: " a \n b " gives "a b".
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Takes the page twice: lower is searched for the tags, html supplies the title with its letters'
// case intact. A title that is missing or not closed gives an empty string.
std::string titleOf(const std::string& html, const std::string& lower) {
    std::size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    std::size_t start = lower.find('>', open);
    if (start == std::string::npos) return {};
    std::size_t close = lower.find("</title", start);
    if (close == std::string::npos) return {};
    return collapseSpaces(decodeEntities(html.substr(start + 1, close - start - 1)));
}

bool isBlockTag(const std::string& name) {
    static const char* blocks[] = {"br",      "p",       "div",    "h1",     "h2", "h3",         "h4",
                                   "h5",      "h6",      "li",     "ul",     "ol", "tr",         "table",
                                   "section", "article", "header", "footer", "hr", "blockquote", "pre"};
    return std::any_of(std::begin(blocks), std::end(blocks), [&](const char* b) { return name == b; });
}

// The page's readable text: markup, comments, the head, scripts and styles removed; block elements start
// new lines; each line's white space collapsed; empty lines dropped.
std::string textOf(const std::string& html, const std::string& lower) {
    std::string raw;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            raw += html[i++];
            continue;
        }
        // Comments are tested before tags because a comment may contain ">", which would end a tag
        // early. An unclosed comment swallows the rest of the page.
        if (lower.compare(i, 4, "<!--") == 0) {
            std::size_t end = lower.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        std::size_t end = lower.find('>', i);
        // A "<" with no ">" after it ends the text; what was gathered so far is kept.
        if (end == std::string::npos) break;
        std::size_t n = i + 1;
        if (n < end && lower[n] == '/') ++n;
        std::size_t nameEnd = n;
        while (nameEnd < end && (std::isalnum(static_cast<unsigned char>(lower[nameEnd])))) ++nameEnd;
        // The name is the whole run of letters and digits, so "<header>" is read as "header" and
        // not mistaken for "head" below.
        std::string name = lower.substr(n, nameEnd - n);
        bool closing = lower[i + 1] == '/';
        i = end + 1;
        // The contents of these elements are jumped over as a whole, since a script may hold "<"
        // characters that are not markup.
        if (!closing && (name == "script" || name == "style" || name == "head" || name == "title")) {
            std::size_t close = lower.find("</" + name, i);
            if (close == std::string::npos) break;
            std::size_t closeEnd = lower.find('>', close);
            i = closeEnd == std::string::npos ? html.size() : closeEnd + 1;
            continue;
        }
        // Opening and closing tags both break the line; the blank lines this leaves are dropped
        // below.
        if (isBlockTag(name)) raw += '\n';
    }
    std::string out;
    std::size_t start = 0;
    // The bound is inclusive so that the last piece, which has no newline, is handled too; start
    // then moves past raw.size() and the loop ends.
    while (start <= raw.size()) {
        std::size_t newline = raw.find('\n', start);
        if (newline == std::string::npos) newline = raw.size();
        // Entities are decoded only now that the tags are gone, so "&lt;b&gt;" shows as "<b>" and
        // is not removed as markup.
        std::string line = collapseSpaces(decodeEntities(raw.substr(start, newline - start)));
        if (!line.empty()) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        start = newline + 1;
    }
    return out;
}

// The value of attribute `name` in the tag html[open, close) (`lower` is the page in lower case), or
// nullopt when the tag has none.
std::optional<std::string> attributeOf(const std::string& html, const std::string& lower, std::size_t open,
                                       std::size_t close, const std::string& name) {
    // Each occurrence of the name inside the tag is tried until one stands as an attribute. The
    // name has to be given in lower case, as it is looked up in the lower-case page.
    for (std::size_t at = lower.find(name, open); at != std::string::npos && at < close;
         at = lower.find(name, at + 1)) {
        // White space must come before the name: in <section data-id="a" id="b">, looking for "id"
        // skips the one inside "data-id" and returns "b". The tag starts with "<", so a match has
        // a character before it.
        if (!isSpace(lower[at - 1])) continue;
        std::size_t i = at + name.size();
        while (i < close && isSpace(lower[i])) ++i;
        if (i >= close || lower[i] != '=') continue;
        ++i;
        while (i < close && isSpace(lower[i])) ++i;
        if (i >= close) return std::nullopt;
        const char quote = html[i];
        std::size_t end;
        if (quote == '"' || quote == '\'') {
            end = html.find(quote, i + 1);
            // A closing quote beyond the tag's ">" belongs to something else, so the value counts
            // as absent.
            if (end == std::string::npos || end > close) return std::nullopt;
            return decodeEntities(html.substr(i + 1, end - i - 1));
        }
        end = i;
        while (end < close && !isSpace(html[end]) && html[end] != '>') ++end;
        return decodeEntities(html.substr(i, end - i));
    }
    return std::nullopt;
}

// Checks that the tag name ends where expected, so "<section" does not match "<sections>". A match
// at the very end of the page, with nothing after it, is not a tag either.
bool isTagAt(const std::string& lower, std::size_t at, const std::string& tag) {
    if (lower.compare(at, tag.size(), tag) != 0) return false;
    const std::size_t after = at + tag.size();
    return after < lower.size() && (isSpace(lower[after]) || lower[after] == '>' || lower[after] == '/');
}

// The route an address's fragment names: "http://h/fe/#/notice/2?x=1" → "/notice/2".
std::string routeOf(const std::string& url) {
    const std::size_t hash = url.find('#');
    if (hash == std::string::npos) return {};
    std::string route = url.substr(hash + 1);
    if (const std::size_t query = route.find('?'); query != std::string::npos) route.resize(query);
    return route;
}

}  // namespace

std::string UIWebView::htmlForRoute(const std::string& html, const std::string& route) {
    return htmlForRoute(html, route, nullptr);
}

std::string UIWebView::htmlForRoute(const std::string& html, const std::string& route, bool* routeMissing) {
    // Cleared first, so that the early return for a page without sections also leaves a defined
    // answer.
    if (routeMissing) *routeMissing = false;
    const std::string lower = lowerASCII(html);
    struct Section {
        std::size_t begin, end;
        std::string id;
    };
    std::vector<Section> sections;  // the outermost ones
    int depth = 0;
    Section open{};
    // Walks opening and closing tags together in page order, handling the nearer one each time.
    // npos is the largest value, so std::min picks whichever still exists, and gives npos only
    // when neither does.
    for (std::size_t at = lower.find("<section"), closing = lower.find("</section");;) {
        const std::size_t next = std::min(at, closing);
        if (next == std::string::npos) break;
        const std::size_t tagEnd = lower.find('>', next);
        if (tagEnd == std::string::npos) break;
        if (next == at) {
            if (isTagAt(lower, at, "<section")) {
                // Only the step from depth 0 to 1 records a section; nested ones just raise the
                // depth. The end is filled in when the matching closing tag brings the depth back
                // to 0. A stray closing tag at depth 0 is ignored.
                if (depth++ == 0) open = {at, 0, attributeOf(html, lower, at, tagEnd, "id").value_or("")};
            }
        } else if (isTagAt(lower, closing, "</section") && depth > 0 && --depth == 0) {
            open.end = tagEnd + 1;
            sections.push_back(open);
        }
        // A tag runs to its '>': what starts inside it ("</section x<section id=a>") is part of it, so
        // no section begins before the one before it ends.
        const std::size_t after = tagEnd + 1;
        if (at != std::string::npos && at < after) at = lower.find("<section", after);
        if (closing != std::string::npos && closing < after) closing = lower.find("</section", after);
    }
    if (depth > 0) sections.push_back({open.begin, html.size(), open.id});  // unclosed: to the end
    if (sections.empty()) return html;
    // The section of the route itself, else the longest one whose route the address extends with
    // parameters ("/university/forecast" for "/university/forecast/600/1").
    const Section* shown = nullptr;
    for (const auto& section : sections) {
        if (section.id.empty()) continue;
        const bool exact = section.id == route;
        // The id must end at a path boundary: "/news" is a parent of "/news/5" but not of
        // "/newsletter", where the character after the id is "l".
        const bool parent = route.size() > section.id.size() &&
                            route.compare(0, section.id.size(), section.id) == 0 &&
                            (route[section.id.size()] == '/' || section.id.back() == '/');
        if (exact) {
            shown = &section;
            break;
        }
        // Of several parents the longest wins: for "/a/b/c", a section "/a/b" is preferred to "/a"
        // whatever their order in the page.
        if (parent && (!shown || shown->id.size() < section.id.size())) shown = &section;
    }
    // A page of routes that has none for the address's route (a front end's root, "" or "/", shows the
    // text outside the sections): what the address names is not in the page.
    if (routeMissing && !shown && route.size() > 1 && route[0] == '/')
        *routeMissing = std::any_of(sections.begin(), sections.end(), [](const Section& section) {
            // Only ids that begin with "/" mark a page as one of routes; with ids like "intro"
            // alone, a missing match is not reported.
            return !section.id.empty() && section.id[0] == '/';
        });
    // Copies the gaps between the outermost sections, and of the sections only the shown one. With
    // sections at 10 to 50 and 60 to 90 and the second shown, it copies 0 to 10, 50 to 60, 60 to
    // 90, then the tail. This needs the sections sorted and without overlap.
    std::string result;
    std::size_t from = 0;
    for (const auto& section : sections) {
        result.append(html, from, section.begin - from);
        // Compared by address, so the vector must not change between choosing shown and this loop.
        if (&section == shown) result.append(html, section.begin, section.end - section.begin);
        from = section.end;
    }
    if (from < html.size()) result.append(html, from, std::string::npos);
    return result;
}

UIWebView::Page UIWebView::readPage(const std::string& html, const std::string& route) {
    Page page;
    const std::string part = htmlForRoute(html, route, &page.routeMissing);
    const std::string lower = lowerASCII(part);
    page.text = textOf(part, lower);
    // The document's title comes from the whole page, while text and messages come from the part
    // for the route. A data-title on the section replaces it below.
    page.title = titleOf(html, lowerASCII(html));
    // The section shown is the part's first one: every other outermost section has been left out.
    for (std::size_t at = lower.find("<section"); at != std::string::npos;
         at = lower.find("<section", at + 1)) {
        if (!isTagAt(lower, at, "<section")) continue;
        const std::size_t tagEnd = lower.find('>', at);
        if (tagEnd == std::string::npos) break;
        if (auto title = attributeOf(part, lower, at, tagEnd, "data-title"))
            page.title = collapseSpaces(*title);
        break;
    }
    static const std::string kMessageType = "application/x-bridge-message";
    for (std::size_t at = lower.find("<script"); at != std::string::npos;
         at = lower.find("<script", at + 1)) {
        if (!isTagAt(lower, at, "<script")) continue;
        const std::size_t tagEnd = lower.find('>', at);
        if (tagEnd == std::string::npos) break;
        const std::size_t close = lower.find("</script", tagEnd);
        if (close == std::string::npos) break;
        const auto type = attributeOf(part, lower, at, tagEnd, "type");
        // The type is compared trimmed and in lower case, but the JSON is cut from part, which
        // keeps its case. A body that does not parse is skipped, and the search goes on with the
        // next script.
        if (type && lowerASCII(trim(*type)) == kMessageType) {
            if (auto message = Value::fromJSON(part.substr(tagEnd + 1, close - tagEnd - 1)))
                page.messages.push_back(std::move(*message));
        }
        // Continues from the closing tag, so a "<script" inside this script's body is not taken
        // for another element.
        at = close;
    }
    return page;
}

namespace {

NSError cancelledError(const std::string& url) {
    return makeNetError(NSURLErrorDomain, NSURLErrorCancelled, "cancelled", url);
}

// An address as the log names it: without its query and fragment, which may carry what is not the log's.
std::string addressForLog(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

// One transfer at a time, reported back to the web view on the main queue. The web view is held weakly so
// that a page still loading does not keep a closed screen's view alive.
struct UIWebView::Loader : NSURLSessionDelegate {
    std::weak_ptr<UIWebView> view;
    std::shared_ptr<NSURLSession> session;
    // The transfer whose callbacks count. It is replaced by each load and empty between loads, so
    // callbacks from an earlier task fail the comparison at the top of each method.
    std::shared_ptr<NSURLSessionDataTask> task;
    std::string body;
    std::string answeredURL;
    long status = 0;

    ~Loader() override {
        if (session) session->invalidateAndCancel();
    }

    using NSURLSessionDelegate::URLSession;

    NSURLSessionResponseDisposition URLSession(NSURLSession&,
                                               const std::shared_ptr<NSURLSessionDataTask>& dataTask,
                                               const NSHTTPURLResponse& response) override {
        if (dataTask != task) return NSURLSessionResponseDisposition::Cancel;
        answeredURL = response.URL();
        status = response.statusCode();
        auto webView = view.lock();
        // acceptAnswer may ask the delegate about a redirect, so a load can still be turned down
        // here, before any of its body is taken.
        if (!webView || !webView->acceptAnswer(answeredURL)) return NSURLSessionResponseDisposition::Cancel;
        return NSURLSessionResponseDisposition::Allow;
    }

    void URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionDataTask>& dataTask,
                    Bytes data) override {
        if (dataTask != task) return;
        body.append(data.begin(), data.end());
        auto webView = view.lock();
        if (!webView) return;
        const auto expected = dataTask->countOfBytesExpectedToReceive();
        double progress = webView->progress_;
        if (expected > 0) {
            // Receiving fills the range from 0.1 to 0.9: 500 of 1000 bytes give 0.5. The cap
            // covers a body longer than announced.
            progress =
                0.1 + 0.8 * std::min(1.0, static_cast<double>(body.size()) / static_cast<double>(expected));
        } else {
            // Each piece of data covers half of what is left to 0.9: from 0.1 to 0.5, 0.7, 0.8 and
            // so on, without reaching it.
            progress += (0.9 - progress) / 2;  // length unknown: creep towards the end
        }
        webView->reportProgress(progress);
    }

    void URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionTask>& finished,
                    const NSError* error) override {
        if (finished != task) return;
        // Cleared before the web view is told, so that endLoad, reached through failLoad, finds no
        // task to cancel for a transfer that is already over.
        task.reset();
        auto webView = view.lock();
        if (!webView) return;
        if (error) {
            webView->failLoad(*error);
        } else {
            webView->finishLoad(answeredURL, body, status);
        }
    }
};

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    contentLabel_ = UILabel::create();
    // Zero lines means no limit; layoutSubviews bounds the height instead.
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setFont(UIFont::systemFontOfSize(14));
    contentLabel_->setTextColor(UIColor::darkGrayColor());
    addSubview(contentLabel_);
}

UIWebView::~UIWebView() {
    if (loader_ && loader_->task) loader_->task->cancel();
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    beginNavigation({request, UIWebViewNavigationType::Other});
}

void UIWebView::reload() {
    if (history_.empty()) return;
    beginNavigation({history_.back(), UIWebViewNavigationType::Reload});
}

void UIWebView::goBack() {
    if (!canGoBack()) return;
    // The entry before the current one. The history is left alone until finishLoad, so a failed or
    // refused step back changes nothing.
    beginNavigation({history_[history_.size() - 2], UIWebViewNavigationType::BackForward});
}

void UIWebView::beginNavigation(Navigation navigation) {
    // Navigations start from the main queue, as the platform's do, so that whoever asked for one can
    // finish setting up (delegate, bridge) first. stopLoading drops the ones not yet begun.
    std::weak_ptr<UIWebView> weak = std::static_pointer_cast<UIWebView>(shared());
    // The count at the time of asking. If stopLoading raises it before the block runs, the two
    // differ and the navigation is dropped; one asked for after the stop carries the new count and
    // goes ahead.
    const unsigned long stops = stops_;
    DispatchQueue::main()->async([weak, stops, navigation = std::move(navigation)]() mutable {
        auto self = weak.lock();
        if (!self || self->stops_ != stops) return;
        self->startNavigation(std::move(navigation));
    });
}

void UIWebView::startNavigation(Navigation navigation) {
    // The delegate may let go of the web view during these calls; this reference keeps it alive
    // until the method returns. Other methods that call the delegate do the same.
    auto keepAlive = shared();
    // Asked before anything changes, so a refused navigation leaves a load in progress running.
    if (auto d = delegate(); d && !d->webView(*this, navigation.request, navigation.type)) return;
    // The earlier load is reported as cancelled before current_ is overwritten, because the error
    // names its address.
    if (loading_) endLoad(cancelledError(current_.request.URL()));

    current_ = std::move(navigation);
    loading_ = true;
    // reportProgress ignores values that do not rise, so without this reset a second load would
    // report nothing until it passed the first.
    progress_ = 0;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    if (!loading_) return;  // stopped or replaced by the delegate
    reportProgress(0.1);
    // The progress report calls the delegate too, which may have stopped the load.
    if (!loading_) return;

    // The loader and its session are made on the first load and reused; only the fields of a
    // single transfer are reset below.
    if (!loader_) {
        loader_ = std::make_shared<Loader>();
        loader_->view = std::static_pointer_cast<UIWebView>(shared());
        loader_->session = NSURLSession::sessionWithConfiguration(
            NSURLSessionConfiguration::defaultSessionConfiguration(), loader_);
    }
    loader_->body.clear();
    loader_->answeredURL.clear();
    loader_->status = 0;
    loader_->task = loader_->session->dataTaskWithRequest(current_.request);
    loader_->task->resume();
}

bool UIWebView::acceptAnswer(const std::string& answeredURL) {
    // An answer from the address asked for, or without an address, needs no further question. The
    // return value is loading_, so a load already ended is refused.
    if (!loading_ || answeredURL.empty() || answeredURL == current_.request.URL()) return loading_;
    auto keepAlive = shared();
    NSURLRequest redirected = current_.request;
    redirected.setURL(answeredURL);
    if (auto d = delegate(); d && !d->webView(*this, redirected, UIWebViewNavigationType::Other)) {
        // With the task gone, endLoad has nothing to cancel; the false returned here makes the
        // loader answer Cancel, which ends the transfer.
        if (loader_) loader_->task.reset();  // its completion is no longer ours
        endLoad(cancelledError(answeredURL));
        return false;
    }
    return loading_;
}

void UIWebView::finishLoad(const std::string& answeredURL, const std::string& body, long status) {
    if (!loading_) return;
    auto keepAlive = shared();
    NSURLRequest shown = current_.request;
    // After a redirect the history keeps the address that answered, so a reload goes straight
    // there.
    if (!answeredURL.empty()) shown.setURL(answeredURL);
    switch (current_.type) {
        case UIWebViewNavigationType::BackForward:
            // Going back from C in A, B, C drops C and then overwrites B with the request as
            // answered, leaving A, B.
            if (!history_.empty()) history_.pop_back();
            if (!history_.empty())
                history_.back() = shown;
            else
                history_.push_back(shown);
            break;
        case UIWebViewNavigationType::Reload:
            if (!history_.empty())
                history_.back() = shown;
            else
                history_.push_back(shown);
            break;
        default:
            history_.push_back(shown);
            break;
    }
    request_ = shown;
    // The fragment is never sent; an answer from a redirect without one keeps the asked address's.
    std::string route = routeOf(shown.URL());
    // Asked for "/fe/#/notice/2" and answered by "/app/", the route is still "/notice/2". An
    // answer with a "#" of its own keeps its own route, even an empty one.
    if (route.empty() && shown.URL().find('#') == std::string::npos) route = routeOf(current_.request.URL());
    Page page = readPage(body, route);
    title_ = std::move(page.title);
    text_ = std::move(page.text);
    messages_ = std::move(page.messages);
    // The title is the document's, for whoever shows it (a navigation bar); the page shows its text.
    contentLabel_->setText(text_);
    // An HTTP error is still a finished load: it shows the failure note, but enters the history
    // and ends in webViewDidFinishLoad.
    if (status >= 400) {
        QLOG_WARN("Web view: " + addressForLog(shown.URL()) + " answered HTTP " + std::to_string(status) +
                  "; the page could not be loaded");
    } else if (page.routeMissing) {
        QLOG_WARN("Web view: " + addressForLog(shown.URL()) +
                  " holds no section for the address's route; the page could not be shown");
    }
    showLoadFailure(status >= 400 || page.routeMissing);
    setNeedsLayout();

    reportProgress(1);
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void UIWebView::failLoad(const NSError& error) {
    if (!loading_) return;
    // A cancelled load leaves the page shown before in place; other errors replace it with the
    // failure note. Both are passed on to the delegate.
    if (error.code != NSURLErrorCancelled) {
        QLOG_WARN("Web view: " + addressForLog(current_.request.URL()) +
                  " could not be loaded: " + error.description());
        showLoadFailure(true);
    }
    endLoad(error);
}

const std::string UIWebView::loadFailureText = "页面加载失败";

bool UIWebView::showsLoadFailure() const {
    return failureLabel_ && !failureLabel_->isHidden();
}

void UIWebView::showLoadFailure(bool shown) {
    // The label is made the first time a failure is shown; until then there is nothing to hide.
    if (!shown && !failureLabel_) return;
    if (!failureLabel_) {
        failureLabel_ = UILabel::create();
        failureLabel_->setText(loadFailureText);
        failureLabel_->setTextAlignment(NSTextAlignment::Center);
        failureLabel_->setFont(UIFont::systemFontOfSize(16));
        failureLabel_->setTextColor(UIColor::grayColor());
        addSubview(failureLabel_);
    }
    failureLabel_->setHidden(!shown);
    // The two labels take turns, so old page text does not show behind the failure note.
    contentLabel_->setHidden(shown);
    setNeedsLayout();
}

void UIWebView::endLoad(const NSError& error) {
    auto keepAlive = shared();
    if (loader_ && loader_->task) {
        // Moved out before cancelling, which leaves the loader's task empty, so the cancelled
        // transfer's callbacks are ignored and the delegate does not hear of the same end twice.
        auto task = std::move(loader_->task);
        task->cancel();
    }
    // Cleared before the delegate is called, so a stopLoading from inside that call does not end
    // the load again.
    loading_ = false;
    if (auto d = delegate()) d->webView(*this, error);
}

void UIWebView::stopLoading() {
    // Raised even when nothing is loading, since a navigation may be queued and not yet begun.
    ++stops_;
    if (loading_) endLoad(cancelledError(current_.request.URL()));
}

void UIWebView::reportProgress(double progress) {
    if (progress <= progress_) return;
    progress_ = std::min(1.0, progress);
    auto keepAlive = shared();
    if (auto d = delegate()) d->webViewDidReceiveProgress(*this, progress_);
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    std::string expression = trim(script);
    // Trailing semicolons and the spaces around them are removed one by one, so "document.title ;
    // ;" is recognised. Any other expression gives an empty string.
    while (!expression.empty() && expression.back() == ';')
        expression = trim(expression.substr(0, expression.size() - 1));
    if (expression == "document.title") return title_;
    return {};
}

void UIWebView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect area = bounds();
    const CGFloat inset = 8;
    // Clamped at zero because a view narrower than both insets would give a negative width; 320
    // gives 304.
    const CGFloat width = std::max<CGFloat>(0, area.size.width - 2 * inset);
    const CGSize fitted = contentLabel_->sizeThatFits(CGSizeMake(width, UILayoutFittingExpandedSize.height));
    // The label is as tall as its text needs, but no taller than the space between the insets, so
    // longer text is cut off there.
    const CGFloat height =
        std::min<CGFloat>(fitted.height, std::max<CGFloat>(0, area.size.height - 2 * inset));
    contentLabel_->setFrame(CGRectMake(inset, inset, width, height));
    if (failureLabel_)
        failureLabel_->setFrame(
            CGRectMake(inset, inset, width, std::max<CGFloat>(0, area.size.height - 2 * inset)));
}
