#pragma once
// The analytics client: started once with the app key, then takes named events (with optional text
// attributes) and page begin/end marks. Nothing leaves the process; every call is recorded so tests
// (and the debug screens) can read what the app reported. The app key is kept for the client's own use
// and never logged or exposed; `isStarted()` and `reportPolicy()` tell how it was started.
//
// Threading: every call is safe from any thread (one lock).
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AnalyticsClient {
public:
    using Attributes = std::map<std::string, std::string>;
    struct Event {
        std::string name;
        Attributes attributes;  // empty for a plain event
    };
    struct PageMark {
        std::string page;
        bool begin;  // true: page begin, false: page end
    };

    static AnalyticsClient& sharedInstance();

    // Report policy 1 sends at launch; the stand-in only keeps the number. `channelId` empty: none.
    void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId = "");
    void setAppVersion(const std::string& version);
    // The client's own console logging (event names only, never the key). Off by default.
    void setLogEnabled(bool enabled);

    void event(const std::string& eventId);
    void event(const std::string& eventId, const Attributes& attributes);
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);

    bool isStarted() const;
    int reportPolicy() const;
    std::string appVersion() const;
    std::string channelId() const;
    bool isLogEnabled() const;
    // Whether the client was started with exactly this key (tests check the chosen key without the
    // client handing it out).
    bool isStartedWithAppKey(const std::string& appKey) const;

    std::vector<Event> events() const;
    std::vector<PageMark> pageMarks() const;
    // Names of the pages begun and not yet ended, in the order they began.
    std::vector<std::string> openPages() const;
    // Forgets everything, the start included (tests).
    void reset();

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_;
    int reportPolicy_ = 0;
    std::string channelId_;
    std::string appVersion_;
    bool logEnabled_ = false;
    std::vector<Event> events_;
    std::vector<PageMark> pages_;
};
