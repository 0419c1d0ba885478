#pragma once
// ZBTourPlan: the screens the headless tour means to visit, by the names of their screenshots, and which
// of them a run reached. A screen the tour does not reach fails the tour with its name, so a step that
// cannot get to its screen any more shows up instead of quietly leaving a picture out.
//
// Threading: main thread only.
#include <set>
#include <string>
#include <vector>

class ZBTourPlan {
public:
    // Every screen of the tour, in the order it visits them.
    static const std::vector<std::string>& screens();

    explicit ZBTourPlan(std::vector<std::string> expected = screens());
    void reached(const std::string& name);
    // The screens meant and not reached, in the plan's order.
    std::vector<std::string> missing() const;
    bool isComplete() const { return missing().empty(); }

private:
    std::vector<std::string> expected_;
    std::set<std::string> reached_;
};
