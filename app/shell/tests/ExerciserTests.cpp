// The seeded exerciser over the whole app, signed in against the demo service: a few fixed seeds, each its
// own test so that they run side by side, some with more steps where a fault once lay further in.
// QUILLON_EXERCISE_STEPS sets the steps of each (fewer by default under the address sanitizer);
// QUILLON_EXERCISE_SEED replaces the seed (scripts/exercise).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ConstraintMaker.h"
#include "ShellTestSupport.h"
#include "UINavigationController.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"
#include "ZBExerciser.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr long kDefaultSteps = kSanitized ? 150 : 800;

struct Seed {
    std::uint32_t seed;
    long steps = kDefaultSteps;  // outside the sanitizer
};

void PrintTo(const Seed& seed, std::ostream* out) {
    *out << "seed " << seed.seed << ", " << seed.steps << " steps";
}

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : fallback;
}

// The tour's reviewed allow-list and the exerciser's own, with `extra` after them, in one file.
class ExerciserFixture : public LinkedShellFixture {
protected:
    std::string writeAllowList(const std::string& extra) {
        const char* source = std::getenv("QUILLON_SOURCE_DIR");
        EXPECT_TRUE(source);
        const std::string allowed = container_ + "/exerciser-lint-allow.txt";
        std::ofstream out(allowed);
        for (const char* name : {"/app/shell/tour-lint-allow.txt", "/app/shell/exerciser-lint-allow.txt"}) {
            std::ifstream in(std::string(source ? source : "") + name);
            EXPECT_TRUE(in) << name;
            out << in.rdbuf() << "\n";
        }
        out << extra;
        return allowed;
    }
};

class ExerciserLintTest : public ExerciserFixture, public ::testing::WithParamInterface<bool> {};

class ExerciserTest : public ExerciserFixture, public ::testing::WithParamInterface<Seed> {
protected:
    // Takes the service away, brings it back, or makes one recently asked path answer badly a few times.
    std::string disturbService(std::uint32_t choice) {
        if (serviceDown_) {
            restartDemo();
            serviceDown_ = false;
            return "the service comes back";
        }
        if (choice % 4 == 0) {
            demo().stop();
            serviceDown_ = true;
            return "the service goes away";
        }
        const auto requests = demo().requests();
        if (requests.empty()) return "no path asked yet";
        const auto& path =
            requests[requests.size() - 1 - (choice / 4) % std::min<std::size_t>(requests.size(), 20)].path;
        DemoServer::Fault fault;
        fault.times = 1 + int(choice % 3);
        std::string what;
        switch ((choice / 128) % 4) {
            case 0:
                fault.httpStatus = 500;
                what = "status 500";
                break;
            case 1:
                fault.malformedJSON = true;
                what = "broken JSON";
                break;
            case 2:
                fault.closeMidBody = true;
                what = "half a body";
                break;
            default:
                fault.envelopeCode = 9999;
                what = "code 9999";
        }
        demo().setFault(path, fault);
        return path + " answers " + what + " " + std::to_string(fault.times) + " times";
    }

    // A person back at the login screen: the service is there again, the fields emptied, signing in.
    bool signInAgain() {
        if (serviceDown_) {
            restartDemo();
            serviceDown_ = false;
        }
        demo().clearFaults();
        for (int i = 0; i < 5 && WindowInputCommands::escapeTopmostOverlay(); ++i) driver_.pass(0.5);
        auto screen = loginScreen();
        if (!screen) return false;
        if (auto navigation = screen->navigationController())
            navigation->popToRootViewControllerAnimated(false);
        screen->view()->endEditing(true);
        screen->loginNameTextField()->setText("");
        screen->passwordTextField()->setText("");
        driver_.settle();
        return signInOnLoginScreen();
    }

    bool serviceDown_ = false;
};

TEST_P(ExerciserTest, NothingBreaksWhereverTheHandsGo) {
    const auto seed = std::uint32_t(environmentNumber("QUILLON_EXERCISE_SEED", GetParam().seed));
    const long steps =
        environmentNumber("QUILLON_EXERCISE_STEPS", kSanitized ? kDefaultSteps : GetParam().steps);
    launch();
    ASSERT_TRUE(signInOnLoginScreen());
    ZBExerciser exerciser(
        seed, std::cout,
        {[this](std::uint32_t choice) { return disturbService(choice); }, [this] { return signInAgain(); }});
    std::string allowed;
    ASSERT_NO_FATAL_FAILURE(allowed = writeAllowList(""));
    std::string error;
    ASSERT_TRUE(exerciser.loadLintAllowList(allowed, error)) << error;
    const std::string failure = exerciser.run(steps);
    EXPECT_EQ(failure, "");
    if (serviceDown_) restartDemo();
}

// 11011: an alert whose one button only closed it could not be left by Escape (at its step 1640).
// 87003: the practice list's answer emptied the list while its rows were on screen, and setting the table's
// header before the reload asked the new list for a row it no longer held.
// 87034: a count of zero gives its segment of the practice preview's bar no width, by design; the lint took
// it for a fault.
INSTANTIATE_TEST_SUITE_P(Seeds, ExerciserTest,
                         ::testing::Values(Seed{1}, Seed{2}, Seed{3}, Seed{4}, Seed{11011, 2000},
                                           Seed{87003, 5000}, Seed{87034, 2400}),
                         [](const ::testing::TestParamInfo<Seed>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

// The lint runs after every step: a layout fault the allow-lists do not accept, planted in the window
// before the run, fails it at its first step, with the finding; the same fault allowed does not.
TEST_P(ExerciserLintTest, AFindingOutsideTheAllowListFailsTheStepAfterWhichItShows) {
    const bool allowed = GetParam();
    launch();
    ASSERT_TRUE(signInOnLoginScreen());
    // A panel whose height two required constraints set apart.
    auto window = UIWindow::keyWindow();
    ASSERT_TRUE(window);
    auto panel = UIView::create();
    panel->setAccessibilityLabel("钉住的面板");
    window->addSubview(panel);
    panel->makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalTo(window);
        make.width().equalTo(10);
        make.height().equalTo(10);
        make.height().equalTo(20);
    });
    ZBExerciser exerciser(7, std::cout, {});
    std::string list;
    ASSERT_NO_FATAL_FAILURE(
        list =
            writeAllowList(allowed ? "* | unsatisfiable | UIView \"钉住的面板\" | a planted fault\n" : ""));
    std::string error;
    ASSERT_TRUE(exerciser.loadLintAllowList(list, error)) << error;
    const std::string failure = exerciser.run(3);
    if (allowed) {
        EXPECT_EQ(failure, "");
    } else {
        EXPECT_EQ(failure.rfind("seed 7, step 1: the layout lint found:", 0), 0u) << failure;
        // In whichever window is key (a first-use guide may have its own).
        EXPECT_NE(
            failure.find(
                " > UIView \"钉住的面板\": required constraint broken: UIView.height == 20.000000 @1000"),
            std::string::npos)
            << failure;
    }
    panel->removeFromSuperview();
}

INSTANTIATE_TEST_SUITE_P(PlantedFault, ExerciserLintTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Allowed" : "NotAllowed";
                         });

// A replay is only as good as the numbers: the same seed gives the same draws on every library, and
// every draw lies in its range.
TEST(ExerciserRandom, TheSameSeedDrawsTheSameNumbersWithinTheirRange) {
    for (std::uint32_t range : {1u, 2u, 3u, 7u, 1000u, 0x80000001u}) {
        std::mt19937 a(7), b(7);
        std::vector<std::uint32_t> first, second;
        for (int i = 0; i < 200; ++i) {
            first.push_back(ZBExerciser::below(a, range));
            second.push_back(ZBExerciser::below(b, range));
            ASSERT_LT(first.back(), range);
        }
        EXPECT_EQ(first, second) << range;
    }
    // std::mt19937 is fixed by the standard, and so then are these.
    std::mt19937 generator(1);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(ZBExerciser::below(generator, 10));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{1791095845u % 10, 4282876139u % 10, 3093770124u % 10,
                                                 4005303368u % 10, 491263u % 10, 550290313u % 10}));
}

}  // namespace
