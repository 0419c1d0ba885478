// links: AppReport AppShell AppScore Charts Services UIKit Foundation Dispatch SQLiteDeps UIKitHostDeps
// The all-subject report page with the sample view model (title, conclusion, subject table, score level,
// progress and contribution, with their charts), laid out and rendered whole as the share capture does
// (scale 2), against drawing the same backgrounds, borders, shapes, pictures, texts and chart primitives,
// taken once from the page's views (RawViewTreeDrawing), with Cairo and Pango by hand in the same program.
// Every frame redraws every view on our side (no cached layer contents) and re-runs the layout pass. The two
// sides alternate frame for frame; the medians and their ratio are printed (goal: ratio <= 1.5). Also one
// screen-height frame of the page in its window (goal: under 16.7 ms) against the hand-drawn first screen,
// and the share picture (capture and composition with header and footer): its median time and the peak memory
// the first one added.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchFrames.h"
#include "ChartAnimator.h"
#include "RawViewTreeDrawing.h"
#include "ScreenRenderer.h"
#include "UIScrollView.h"
#include "UIWindow.h"
#include "ZBQAAllReportView.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBUtility.h"

namespace {

constexpr double kWidth = 375, kHeight = 667, kScale = 2;

void redrawAll(const std::shared_ptr<UIView>& view) {
    view->setNeedsDisplay();
    for (const auto& child : view->subviews()) redrawAll(child);
}

struct Page {
    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, kWidth, kHeight));
    std::shared_ptr<ZBQAAllReportView> view =
        ZBQAAllReportView::create(CGRectMake(0, 64 + 45, kWidth, kHeight - 64 - 45), false);
    std::shared_ptr<ZBQAAllReportViewModel> model = ZBQAAllReportViewModel::exampleViewModel();
    Page() {
        window->setBackgroundColor(UIColor::whiteColor());
        window->addSubview(view);
        window->makeKeyAndVisible();
        view->renderViewWithViewModel(*model);
        view->layoutIfNeeded();
        view->updateWithViewModel(*model);
        view->layoutIfNeeded();
    }
    CGSize contentSize() const { return view->scrollView()->contentSize(); }
    // The whole page, as the share capture draws it.
    void wholePage() {
        UIView::markLayoutChanged();
        redrawAll(view->scrollView());
        auto image = ZBUtility::captureScrollView(view->scrollView());
        benchmark::DoNotOptimize(image);
    }
    // One screen of the page in its window.
    void screen() {
        UIView::markLayoutChanged();
        redrawAll(window);
        window->setNeedsLayout();
        auto image = ScreenRenderer::renderWindows({window}, kScale);
        benchmark::DoNotOptimize(image);
    }
    std::shared_ptr<UIImage> sharePicture() {
        auto capture = ZBUtility::captureScrollView(view->scrollView());
        return ZBUtility::composeWithHeader(UIImage::imageNamed("score_pic_header"), capture,
                                            UIImage::imageNamed("score_pic_footer"), {});
    }
};

Page& page() {
    static Page p;
    return p;
}
// The page as the hand-drawn side draws it: what its views show, taken once at the top of the page.
RawViewTreeDrawing& raw() {
    static RawViewTreeDrawing r = [] {
        page().view->scrollView()->setContentOffset(CGPointMake(0, 0));
        return RawViewTreeDrawing(page().view->scrollView(), CGPointMake(0, 0));
    }();
    return r;
}

// `height` points of the page from its top, drawn `below` points down a white picture, by hand.
void drawByHand(double height, double below = 0) {
    raw().frame(CGRectMake(0, 0, kWidth, height), below, kScale);
}

void BM_ReportPageLayoutAndRender(benchmark::State& state) {
    for (auto _ : state) page().wholePage();
}
BENCHMARK(BM_ReportPageLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_RawCairoPangoSamePage(benchmark::State& state) {
    const double height = page().contentSize().height;
    for (auto _ : state) drawByHand(height);
}
BENCHMARK(BM_RawCairoPangoSamePage)->Unit(benchmark::kMillisecond);

long maxResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    ChartAnimator::setAnimationsEnabled(false);  // the charts drawn finished, as the baseline draws them
    // The share picture first, while the process has drawn nothing big yet.
    const long before = maxResidentKilobytes();
    auto picture = page().sharePicture();
    const long peak = maxResidentKilobytes() - before;
    std::vector<double> shares;
    for (int i = 0; i < 21; ++i)
        shares.push_back(milliseconds([] { benchmark::DoNotOptimize(page().sharePicture()); }));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double height = page().contentSize().height;
    page().wholePage();  // warm-up
    drawByHand(height);
    auto [ours, baseline] =
        interleavedMedians([](int) { page().wholePage(); }, [&](int) { drawByHand(height); }, 21);
    std::printf(
        "whole page (375 x %.0f pt, scale 2): median layout+render %.2f ms, raw Cairo+Pango %.2f ms, ratio "
        "%.2f "
        "(goal <= 1.5)\n",
        height, ours, baseline, baseline > 0 ? ours / baseline : 0.0);
    // The page sits under the bars and the segment row; the window is a whole screen on both sides.
    const double visible = kHeight - 64 - 45;
    auto [screen, screenBaseline] =
        interleavedMedians([](int) { page().screen(); }, [&](int) { drawByHand(visible, 64 + 45); }, 41);
    std::printf(
        "one screen of the page: median frame %.2f ms (goal < 16.7 ms), raw Cairo+Pango %.2f ms, ratio "
        "%.2f\n",
        screen, screenBaseline, screenBaseline > 0 ? screen / screenBaseline : 0.0);
    std::printf(
        "share picture (capture + header and footer, %.0f x %.0f px): median %.2f ms, peak memory added by "
        "the first %.1f MB\n",
        picture ? picture->size().width * picture->scale() : 0.0,
        picture ? picture->size().height * picture->scale() : 0.0, median(shares), peak / 1024.0);
    return 0;
}
