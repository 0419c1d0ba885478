// links: AppQuestion AppShell AppWrongbook AppPractice AppViewCommon UIKitHostDeps
// The answer view's picture pipeline on three 2480 x 3508 JPEG sheets with a few thousand
// teacher-mark points: decode, the marks of each sheet, the join, the veil and the store in the image cache
// ("cold"), and the second showing from the cache ("cached"), against a plain baseline in the same program
// doing the same useful work by the plainest means: the same decoder, the same strokes, ticks and rectangles
// in direct Cairo calls on one surface, the join and the veil. The two run interleaved; the medians of
// time and of peak resident memory and their ratios are printed (goals: both ratios at most 1.5), with
// the point-list parsing against a plain strtof loop (goal: at most 2) and the cached/cold ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "ZBCombinedPicture.h"
#include "ZBQAQuestionModel.h"
#include "ZBTeacherMarks.h"

namespace {

constexpr int kWidth = 2480, kHeight = 3508, kSheets = 3;
constexpr int kLinesPerSheet = 12, kPointsPerLine = 100;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Peak resident memory since the last reset, in MiB (Linux: clear_refs 5 resets the high-water mark).
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double residentMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
    return 0;
}

Bytes sheetJPEG(int seed) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(kWidth, kHeight), true, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(c, UIColor::colorWithRGB(252, 250, 244));
    CGContextFillRect(c, CGRectMake(0, 0, kWidth, kHeight));
    CGContextSetFillColorWithColor(c, UIColor::colorWithRGB(190, 205, 225));
    for (int y = 120; y < kHeight; y += 90) CGContextFillRect(c, CGRectMake(0, y, kWidth, 3));
    CGContextSetStrokeColorWithColor(c, UIColor::colorWithRGB(40, 48, 72));
    CGContextSetLineWidth(c, 4);
    for (int line = 0; line < 30; ++line) {
        CGContextBeginPath(c);
        for (int k = 0; k < 200; ++k)
            (k ? CGContextAddLineToPoint : CGContextMoveToPoint)(
                c, 200 + k * 10, 200 + line * 110 + 20 * std::sin((k + seed + line) * 0.7));
        CGContextStrokePath(c);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return UIImageJPEGRepresentation(image, 0.8);
}

// The marks: per sheet freehand lines of a hundred points, a rectangle and a tick.
std::string remark2Text(std::vector<std::string>& pointLists) {
    std::string json = "[";
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        for (int line = 0; line < kLinesPerSheet; ++line) {
            std::string points;
            for (int k = 0; k < kPointsPerLine; ++k) {
                char token[48];
                std::snprintf(token, sizeof token, "%s%.1f,%.1f", k ? " " : "", 300 + k * 18.5,
                              400 + line * 250 + 30 * std::sin(k * 0.5 + line));
                points += token;
            }
            pointLists.push_back(points);
            json += "{\"type\":3,\"i\":" + std::to_string(sheet) + ",\"content\":\"" + points + "\"},";
        }
        json += "{\"type\":1,\"i\":" + std::to_string(sheet) + ",\"x\":200,\"y\":300,\"w\":900,\"h\":400},";
        json += "{\"type\":4,\"i\":" + std::to_string(sheet) + ",\"x\":2000,\"y\":300},";
    }
    json.back() = ']';
    return json;
}

struct Workload {
    std::vector<Bytes> jpegs;
    std::shared_ptr<ZBQAQuestionModel> question = std::make_shared<ZBQAQuestionModel>();
    std::vector<std::string> pointLists;
    std::shared_ptr<UIImage> tick = UIImage::imageNamed("rightTag");
    RemoteImageCache cache{"/tmp/quillon-bench-answer-sheet-cache", 100};
    Workload() {
        for (int k = 0; k < kSheets; ++k) jpegs.push_back(sheetJPEG(k));
        question->setRemark2String(remark2Text(pointLists));
    }
};

Workload& workload() {
    static Workload w;
    return w;
}

const std::string kKey = "http://bench/pic/answer/1.png/pic/answer/2.png/pic/answer/3.png/cache";

// Ours: the answer view's pipeline after the downloads.
void oursCold() {
    auto& w = workload();
    std::vector<std::shared_ptr<UIImage>> pictures;
    for (const auto& jpeg : w.jpegs) pictures.push_back(UIImage::imageWithData(jpeg, 2));
    auto marks = ZBTeacherMarks::ofQuestion(w.question.get());
    std::vector<ZBTeacherMarks> perPicture;
    for (int k = 0; k < kSheets; ++k) perPicture.push_back(marks.forPicture(k));
    auto combined = ZBCombinedPicture::stitch(pictures, perPicture, ZBCombinedPicture::kMargin, true);
    w.cache.storeImage(combined, kKey + "?marks=" + ZBTeacherMarks::digestOfQuestion(w.question.get()),
                       false);
    benchmark::DoNotOptimize(ZBCombinedPicture::resultForImage(combined));
}

void oursCached() {
    auto& w = workload();
    auto image = w.cache.imageFromMemoryCacheForKey(
        kKey + "?marks=" + ZBTeacherMarks::digestOfQuestion(w.question.get()));
    benchmark::DoNotOptimize(ZBCombinedPicture::resultForImage(image));
}

cairo_surface_t* surfaceOf(const CGImage& image) {
    return cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.pixels().data()),
                                               CAIRO_FORMAT_ARGB32, image.width(), image.height(),
                                               image.bytesPerRow());
}

// The plain baseline: the same decoder, then one Cairo surface with the same strokes and the veil.
void plainCold() {
    auto& w = workload();
    std::vector<std::shared_ptr<UIImage>> pictures;
    for (const auto& jpeg : w.jpegs) pictures.push_back(UIImage::imageWithData(jpeg, 1));
    int width = 0, height = 2 * (kSheets - 1);
    for (const auto& p : pictures) {
        width = std::max(width, p->CGImage()->width());
        height += p->CGImage()->height();
    }
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_t* tick = surfaceOf(*w.tick->CGImage());
    double y = 0;
    std::size_t line = 0;
    for (const auto& p : pictures) {
        const CGImage& image = *p->CGImage();
        const double x = (width - image.width()) / 2.0;
        cairo_surface_t* sheet = surfaceOf(image);
        cairo_set_source_surface(cr, sheet, x, y);
        cairo_paint(cr);
        cairo_surface_destroy(sheet);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_set_source_rgb(cr, 238 / 255.0, 107 / 255.0, 82 / 255.0);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int k = 0; k < kLinesPerSheet; ++k, ++line) {
            const char* text = w.pointLists[line].c_str();
            bool first = true;
            while (*text) {
                char* end;
                const double px = std::strtof(text, &end);
                const double py = std::strtof(end + 1, &end);
                first ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
                first = false;
                text = *end ? end + 1 : end;
            }
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, 200, 300, 900, 400);
        cairo_stroke(cr);
        cairo_scale(cr, 0.5, 0.5);  // the tick at its point size
        cairo_set_source_surface(cr, tick, 4000, 600);
        cairo_paint(cr);
        cairo_restore(cr);
        y += image.height() + 2;
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
    cairo_paint(cr);
    cairo_surface_destroy(tick);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(out));
    cairo_surface_destroy(out);
}

// Point lists: ours against a plain strtof loop over the same texts.
void oursParse() {
    std::size_t n = 0;
    for (const auto& text : workload().pointLists) n += ZBTeacherMarks::parsePointList(text).size();
    benchmark::DoNotOptimize(n);
}

void plainParse() {
    double sum = 0;
    for (const auto& list : workload().pointLists) {
        const char* text = list.c_str();
        while (*text) {
            char* end;
            sum += std::strtof(text, &end);
            sum += std::strtof(end + 1, &end);
            text = *end ? end + 1 : end;
        }
    }
    benchmark::DoNotOptimize(sum);
}

struct Measured {
    std::vector<double> ms, peak;
};

template <class F>
void measure(F&& work, Measured& into) {
    const double before = residentMiB("VmRSS:");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    work();
    into.ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    into.peak.push_back(residentMiB("VmHWM:") - before);
}

Measured cold, cached, plain, parseOurs, parsePlain;

void BM_AnswerSheet(benchmark::State& state) {
    workload();
    bool oursFirst = true;
    for (auto _ : state) {
        // The cold sides alternate which goes first from iteration to iteration.
        if (oursFirst) {
            measure(oursCold, cold);
            measure(plainCold, plain);
        } else {
            measure(plainCold, plain);
            measure(oursCold, cold);
        }
        measure(oursCached, cached);
        if (oursFirst) {
            measure(oursParse, parseOurs);
            measure(plainParse, parsePlain);
        } else {
            measure(plainParse, parsePlain);
            measure(oursParse, parseOurs);
        }
        oursFirst = !oursFirst;
    }
}
BENCHMARK(BM_AnswerSheet)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double o = median(cold.ms), b = median(plain.ms);
    const double om = median(cold.peak), bm = median(plain.peak);
    std::printf("answer sheets, cold: ours %.1f ms, plain %.1f ms, time ratio %.2f (goal <= 1.5)\n", o, b,
                o / b);
    std::printf("answer sheets, cold: peak memory ours %.1f MiB, plain %.1f MiB, ratio %.2f (goal <= 1.5)\n",
                om, bm, bm > 0 ? om / bm : 0.0);
    std::printf("answer sheets, cached: %.3f ms, cached/cold ratio %.4f\n", median(cached.ms),
                median(cached.ms) / o);
    const double po = median(parseOurs.ms), pp = median(parsePlain.ms);
    std::printf("point lists (%zu points): ours %.3f ms, strtof loop %.3f ms, ratio %.2f (goal <= 2)\n",
                workload().pointLists.size() * kPointsPerLine, po, pp, po / pp);
    return 0;
}
