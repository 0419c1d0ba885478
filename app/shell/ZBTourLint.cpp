/*
 * Collects layout findings screen by screen, then reports the allow-list entries that went unused;
 * load the list before the first check, and ask for unused entries after the last.
 */
#include "ZBTourLint.h"

#include "NetEngine.h"

bool ZBTourLint::loadAllowList(const std::string& path, std::string& error) {
    // The old list is replaced even on failure, so afterwards every finding counts.
    allowList_ = LayoutLintAllowList::load(path, error);
    return allowList_.has_value();
}

void ZBTourLint::check(const std::string& name) {
    LayoutLintOptions options;
    options.answersAwaited = NetEngine::shared().transfersInFlight() > 0;
    for (const auto& finding : lintKeyWindow(options)) {
        if (allowList_ && allowList_->allows(name, finding)) continue;
        findings_.push_back(name + ": " + finding.text());
    }
}

std::vector<std::string> ZBTourLint::unusedEntries() const {
    std::vector<std::string> result;
    if (!allowList_) return result;
    for (const auto& entry : allowList_->unused())
        result.push_back("line " + std::to_string(entry.line) + ": " + entry.screen + " | " +
                         layoutLintRuleName(entry.rule) + " | " + entry.pathEnd);
    return result;
}
