#pragma once
// AppLauncher: what the `quillon` program does around the application object — reading the command line,
// pointing the environment at a service, launching the app with its delegate, optionally signing in
// through the login screen as a person would, and running a front end: the desktop window, the headless
// tour (one screenshot per screen built so far, written to a folder and listed on standard output), or
// the headless main loop until SIGINT/SIGTERM. Two timing modes end the run at the first rendered frame
// (--first-frame after start-up, --empty-frame for a bare screen-sized window); the start-up benchmark
// spawns the program with them. Kept out of main() so tests can use it.
//
// Threading: main thread only.
#include <functional>
#include <string>
#include <vector>

class ZBTourLint;

class AppLauncher {
public:
    struct Options {
        std::string home;           // --home DIR (the container; also QUILLON_HOME)
        std::string serviceURL;     // --service URL
        std::string serviceFile;    // --service-file FILE (the demo service's port file or a URL)
        std::string tourDirectory;  // --tour DIR
        // --lint-allow FILE: the reviewed layout-lint findings the tour accepts (ZBTourLint)
        std::string lintAllowFile;
        // --link-credential-file FILE: the message link's connect credential
        std::string linkCredentialFile;
        std::string linkCAFile;  // the authorities the message link's TLS trusts (PEM)
        // --login NAME: sign in on the login screen, with the password of $QUILLON_PASSWORD or of
        // --password-file FILE (never a command-line argument, which every local user can read)
        std::string login, password;
        bool window = false;      // --window
        int scale = 0;            // --scale N: the window drawn at N× (1 … 4); 0: what fits the display
        bool firstFrame = false;  // --first-frame: start, render the first frame, say what it shows, exit
        bool emptyFrame = false;  // --empty-frame: render an empty screen-sized window only, exit
        bool help = false;
    };
    static bool parseArguments(int argc, char** argv, Options& options, std::string& error);
    static std::string usage();
    // The service base from --service or --service-file ("" when neither); false when the file is unusable.
    static bool resolveServiceURL(const Options& options, std::string& url, std::string& error);
    // Points both environments' hosts at `url` (API, web front end under "/fe", name service).
    static void useService(const std::string& url);
    // Launches the application with a new AppDelegate.
    static void launch();
    // Types the login and password into the login screen on show and taps "登录", once the screen takes
    // touches (waiting up to `timeout` seconds); waits (up to `timeout` seconds) until the tab bar is
    // uncovered. False when no login screen shows, it took no touches in time, or the sign-in failed.
    static bool signInThroughLoginScreen(const std::string& login, const std::string& password,
                                         double timeout);
    // Only the typing and the tap, without waiting for the answer. False when no login screen shows.
    static bool typeSignInOnLoginScreen(const std::string& login, const std::string& password);
    // Whether the login screen shows and a finger put down on its two fields and its "登录" button reaches
    // them: a notice drawn over the login window (a toast at launch, which keeps the touches while it
    // shows) does not let them through. The scripted sign-ins wait for it before they type.
    static bool loginScreenTakesTouches();
    // How long a --login sign-in may take before the launcher says it did not finish.
    static constexpr double kScriptedSignInTimeout = 15;
    // Waits until the automatic sign-in has answered (or `timeout` seconds passed).
    static bool waitForAutomaticSignIn(double timeout);
    // Walks the screens, writing "<dir>/<nn>-<name>.png"; answers the paths written. `missed`, when
    // given, receives the names of the screens it meant to visit (ZBTourPlan) and did not reach.
    // `lint`, when given, looks over each screen after its picture.
    static std::vector<std::string> tour(const std::string& directory,
                                         std::vector<std::string>* missed = nullptr,
                                         ZBTourLint* lint = nullptr);
    // The status the program ends with, without touching the container, when another copy of it holds
    // that container (EX_TEMPFAIL: try again once that copy has ended). scripts/run knows it.
    static constexpr int kContainerInUseStatus = 75;
    // The whole program after the arguments: reads the files they name (a missing one ends the run with
    // status 2 and nothing made), takes the container (AppContainerLock) before anything in it is read or
    // written, holding it until the run ends, then sets up and calls launchAndRun.
    static int run(const Options& options, int argc, char** argv);
    // What shows the app in the desktop window at a scale and runs the main loop until it closes: the
    // window front end; tests give their own.
    using WindowRunner = std::function<int(int scale)>;
    // The part of `run` after the container, settings and service are set up: launches the app and runs
    // the front end the options choose. The desktop window opens right after the launch, without waiting
    // for the automatic sign-in or the --login one, which is typed into the login screen in the open
    // window; only the tour waits for the sign-in before its first picture.
    static int launchAndRun(const Options& options, const WindowRunner& runWindow);
};
