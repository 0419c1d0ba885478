// links: AppReport AppShell AppScore Charts Services UIKit Foundation Dispatch SQLiteDeps UIKitHostDeps
// The all-subject report page with the sample view model (title, conclusion, subject table, score level,
// progress and contribution, with their charts), laid out and rendered whole as the share capture does
// (scale 2), against drawing the same backgrounds, pictures, texts and chart primitives, taken once from the
// page's views, with Cairo and Pango by hand in the same program. Every frame redraws every view on our side
// (no cached layer contents) and re-runs the layout pass. The two sides alternate frame for frame; the
// medians and their ratio are printed (goal: ratio <= 1.5). Also one screen-height frame of the page in its
// window (goal: under 16.7 ms) against the hand-drawn first screen, and the share picture (capture and
// composition with header and footer): its median time and the peak memory the first one added.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchFrames.h"
#include "ChartAnimator.h"
#include "ChartViewBase.h"
#include "RawCairoDrawing.h"
#include "ScreenRenderer.h"
#include "UIImageView.h"
#include "UILabel.h"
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

// What the page shows, in page coordinates, as the hand-drawn side draws it.
struct Primitive {
    enum Kind { Fill, Label, Picture, Chart };
    Primitive(Kind k, CGRect f) : kind(k), frame(f) {}
    Kind kind;
    CGRect frame;
    std::shared_ptr<UIColor> color;
    CGFloat cornerRadius = 0;
    std::string text;
    CGFloat pointSize = 0;
    bool wraps = false;
    std::shared_ptr<UIImage> image;
    ChartDrawing chart;
};

void collect(const std::shared_ptr<UIView>& view, CGPoint origin, std::vector<Primitive>& out) {
    if (view->isHidden() || view->alpha() <= 0) return;
    const CGRect frame{origin, view->frame().size};
    if (auto background = view->backgroundColor(); background && !background->isClear()) {
        Primitive p{Primitive::Fill, frame};
        p.color = background;
        p.cornerRadius = view->layer()->cornerRadius();
        out.push_back(std::move(p));
    }
    if (auto chart = std::dynamic_pointer_cast<ChartViewBase>(view)) {
        Primitive p{Primitive::Chart, frame};
        p.chart = chart->layoutDrawing();
        out.push_back(std::move(p));
        return;
    }
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
        const std::string text = label->text();
        if (!text.empty() && label->font()) {
            Primitive p{Primitive::Label, frame};
            p.color = label->textColor();
            p.text = text;
            p.pointSize = label->font()->pointSize();
            p.wraps = label->numberOfLines() != 1;
            out.push_back(std::move(p));
        }
    }
    if (auto picture = std::dynamic_pointer_cast<UIImageView>(view); picture && picture->image()) {
        Primitive p{Primitive::Picture, frame};
        p.image = picture->image();
        out.push_back(std::move(p));
    }
    const CGPoint scrolled = view->bounds().origin;
    for (const auto& child : view->subviews())
        collect(child,
                CGPointMake(origin.x + child->frame().origin.x - scrolled.x,
                            origin.y + child->frame().origin.y - scrolled.y),
                out);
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

struct Raw {
    RawCairoDrawing drawing;
    std::vector<Primitive> page;
    explicit Raw(Page& ours) {
        ours.view->scrollView()->setContentOffset(CGPointMake(0, 0));
        collect(ours.view->scrollView(), CGPointMake(0, 0), page);
        for (const auto& p : page)
            if (p.kind == Primitive::Label)
                drawing.layout(&p, p.text, p.pointSize, p.wraps ? p.frame.size.width : 0);
    }
    void draw(cairo_t* cr, const Primitive& p) {
        switch (p.kind) {
            case Primitive::Fill:
                RawCairoDrawing::setSource(cr, p.color);
                if (p.cornerRadius > 0) {
                    const CGRect& f = p.frame;
                    const double r =
                        std::min<double>(p.cornerRadius, std::min(f.size.width, f.size.height) / 2);
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, f.origin.x + f.size.width - r, f.origin.y + r, r, -M_PI / 2, 0);
                    cairo_arc(cr, f.origin.x + f.size.width - r, f.origin.y + f.size.height - r, r, 0,
                              M_PI / 2);
                    cairo_arc(cr, f.origin.x + r, f.origin.y + f.size.height - r, r, M_PI / 2, M_PI);
                    cairo_arc(cr, f.origin.x + r, f.origin.y + r, r, M_PI, 3 * M_PI / 2);
                    cairo_close_path(cr);
                } else {
                    cairo_rectangle(cr, p.frame.origin.x, p.frame.origin.y, p.frame.size.width,
                                    p.frame.size.height);
                }
                cairo_fill(cr);
                break;
            case Primitive::Label:
                drawing.text(cr, drawing.layout(&p, p.text, p.pointSize), p.color, p.frame.origin);
                break;
            case Primitive::Picture:
                drawing.picture(cr, *p.image, p.frame);
                break;
            case Primitive::Chart:
                drawing.chart(cr, p.chart, p.frame.origin);
                break;
        }
    }
    // `height` points of the page from `top`, drawn `below` points down a white picture as tall as both, at
    // scale 2.
    void frame(double top, double height, double below = 0) {
        const int pixelsHigh = static_cast<int>(std::ceil((height + below) * kScale));
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), pixelsHigh);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, 0, below - top);
        for (const auto& p : page) {
            if (p.frame.origin.y > top + height || p.frame.origin.y + p.frame.size.height < top) continue;
            draw(cr, p);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
};

Page& page() {
    static Page p;
    return p;
}
Raw& raw() {
    static Raw r(page());
    return r;
}

void BM_ReportPageLayoutAndRender(benchmark::State& state) {
    for (auto _ : state) page().wholePage();
}
BENCHMARK(BM_ReportPageLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_RawCairoPangoSamePage(benchmark::State& state) {
    const double height = page().contentSize().height;
    for (auto _ : state) raw().frame(0, height);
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
    raw().frame(0, height);
    auto [ours, baseline] =
        interleavedMedians([](int) { page().wholePage(); }, [&](int) { raw().frame(0, height); }, 21);
    std::printf(
        "whole page (375 x %.0f pt, scale 2): median layout+render %.2f ms, raw Cairo+Pango %.2f ms, ratio "
        "%.2f "
        "(goal <= 1.5)\n",
        height, ours, baseline, baseline > 0 ? ours / baseline : 0.0);
    // The page sits under the bars and the segment row; the window is a whole screen on both sides.
    const double visible = kHeight - 64 - 45;
    auto [screen, screenBaseline] =
        interleavedMedians([](int) { page().screen(); }, [&](int) { raw().frame(0, visible, 64 + 45); }, 41);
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
