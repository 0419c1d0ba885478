#pragma once
// ZBTourLint: the layout lint over each screen the headless tour visits, once the step has settled.
// Findings the reviewed allow-list accepts (a screen's own drawing, not a fault) are left out; the rest
// are kept as "screen: rule: path: detail" lines and fail the tour. A spinner counts as idle only when
// no request is in flight.
//
// Threading: main thread only.
#include <optional>
#include <string>
#include <vector>

#include "LayoutLint.h"

class ZBTourLint {
public:
    // Every finding counts until an allow-list is read.
    ZBTourLint() = default;
    // Reads the allow-list; false with `error` when it cannot be read or a line is no entry.
    bool loadAllowList(const std::string& path, std::string& error);

    // Lints the key window as it stands, for the screen `name`.
    void check(const std::string& name);
    const std::vector<std::string>& findings() const { return findings_; }
    // Allow-list entries that no screen used: "line N: ..." (worth removing; they do not fail the tour).
    std::vector<std::string> unusedEntries() const;

private:
    std::optional<LayoutLintAllowList> allowList_;
    std::vector<std::string> findings_;
};
