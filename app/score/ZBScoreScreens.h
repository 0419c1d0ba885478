#pragma once
// ZBScoreScreens: what the score feature offers other subsystems by name — the medal wall for the me tab
// ("ZBMedalViewController") — the score tab for the tab bar, and the screens that routing opens: the rank
// tools of the newest stored exam and the score detail of a stored exam named by id. With an exam
// ("exam"), other features open the rank tools ("ZBRankOtherViewController") and the score detail
// ("ZBScoreQueryDetailViewController").
//
// Threading: main thread only.
#include <memory>
#include <string>

class UIViewController;

class ZBScoreScreens {
public:
    // Offers the medal wall by name and tells the account screens how to recognise the score tab.
    static void registerScreens();
    // The score tab, the first tab's root.
    static std::shared_ptr<UIViewController> makeScoreTab();
    // The rank tools of the newest stored exam; nullptr when none is stored.
    static std::shared_ptr<UIViewController> rankToolsOfNewestExam();
    // The score detail of the stored exam with that id; nullptr for an unknown id.
    static std::shared_ptr<UIViewController> detailOfStoredExam(const std::string& examId);
};
