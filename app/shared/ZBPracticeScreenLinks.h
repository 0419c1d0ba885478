#pragma once
// ZBPracticeScreenLinks: the doors from the practice screens to the screens of the practice reports —
// the preview of a practice, its report and the answer analysis (self-evaluation). The reports feature
// installs its makers when it registers its screens; until then a link logs that the screen is not in
// this build and opens nothing (a started practice is then continued from its row of the list).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIViewController;
class ZBPracticeViewModel;

class ZBPracticeScreenLinks {
public:
    // The preview of a practice; `practiceTitle` is the title of its start button (none: the default).
    using PreviewMaker = std::function<std::shared_ptr<UIViewController>(
        const std::shared_ptr<ZBPracticeViewModel>&, const std::optional<std::string>& practiceTitle)>;
    using ReportMaker =
        std::function<std::shared_ptr<UIViewController>(const std::shared_ptr<ZBPracticeViewModel>&)>;
    // The answer analysis; `showAsSelfEvaluate` asks for the self-evaluation of the free answers.
    using AnalysisMaker = std::function<std::shared_ptr<UIViewController>(
        const std::shared_ptr<ZBPracticeViewModel>&, bool showAsSelfEvaluate)>;

    static PreviewMaker& preview();
    static ReportMaker& report();
    static AnalysisMaker& analysis();

    // Each returns the screen, or nullptr (logged) while no feature has installed its maker.
    static std::shared_ptr<UIViewController> makePreview(
        const std::shared_ptr<ZBPracticeViewModel>& viewModel,
        const std::optional<std::string>& practiceTitle);
    static std::shared_ptr<UIViewController> makeReport(
        const std::shared_ptr<ZBPracticeViewModel>& viewModel);
    static std::shared_ptr<UIViewController> makeAnalysis(
        const std::shared_ptr<ZBPracticeViewModel>& viewModel, bool showAsSelfEvaluate);
};
