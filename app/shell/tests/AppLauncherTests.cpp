// The launcher's command line: where the sign-in password may come from, and the service's port file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppLauncher.h"

namespace {

// Runs the parser on a command line built from the strings, with a program name put first as
// argv[0]. The arguments come by value because the parser takes writable char pointers, and those
// point into this copy, so they are valid only until the call returns.
bool parse(std::vector<std::string> arguments, AppLauncher::Options& options, std::string& error) {
    arguments.insert(arguments.begin(), "quillon");
    std::vector<char*> argv;
    // Taken by reference and only after the insert: a loop copy would die at each turn, and
    // inserting afterwards could move the strings the pointers refer to.
    for (auto& argument : arguments) argv.push_back(argument.data());
    return AppLauncher::parseArguments(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Writes the text and a newline to a file in the temporary folder and returns its path; the caller
// removes it. The process id in the name keeps test processes running at the same time apart.
std::string passwordFile(const std::string& name, const std::string& text, mode_t mode) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quillon-" + name + "-" + std::to_string(getpid())))
            .string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // anything reads the file.
    std::ofstream(path, std::ios::trunc) << text << "\n";
    // Set explicitly, since the mode of a newly created file depends on the umask.
    chmod(path.c_str(), mode);
    return path;
}

TEST(AppLauncherTest, PasswordComesFromTheEnvironmentOrAnOwnerOnlyFileNeverTheCommandLine) {
    struct Case {
        const char* what;
        const char* environment;  // QUILLON_PASSWORD, or none
        std::vector<std::string> arguments;
        bool parses;
        std::string password;
    };
    const std::string ownerOnly = passwordFile("owner-only", "from-file", 0600);
    // Same text as the accepted file, so only the mode differs: 0644 adds reading for group and
    // others.
    const std::string shared = passwordFile("shared", "from-file", 0644);
    const std::vector<Case> cases = {
        {"environment", "from-env", {"--login", "13800000001"}, true, "from-env"},
        {"owner-only file, over the environment",
         "from-env",
         {"--login", "13800000001", "--password-file", ownerOnly},
         true,
         "from-file"},
        {"no password at all", nullptr, {"--login", "13800000001"}, true, ""},
        {"on the command line", nullptr, {"--login", "13800000001", "--password", "123456"}, false, ""},
        {"missing file", nullptr, {"--password-file", ownerOnly + ".none"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set or cleared for each case, so neither the caller's environment nor the case before
        // leaks in.
        if (c.environment)
            setenv("QUILLON_PASSWORD", c.environment, 1);
        else
            unsetenv("QUILLON_PASSWORD");
        AppLauncher::Options options;
        std::string error;
        EXPECT_EQ(parse(c.arguments, options, error), c.parses) << error;
        if (c.parses) {
            EXPECT_EQ(options.password, c.password);
        }
        // Programs the app starts do not inherit it.
        EXPECT_EQ(std::getenv("QUILLON_PASSWORD"), nullptr);
    }
    // A file others may read is refused, and says why.
    AppLauncher::Options options;
    std::string error;
    EXPECT_FALSE(parse({"--password-file", shared}, options, error));
    EXPECT_NE(error.find("owner only"), std::string::npos) << error;
    // The checks above are EXPECTs, which carry on after a failure, so the files are removed
    // either way.
    std::filesystem::remove(ownerOnly);
    std::filesystem::remove(shared);
}

// A port file names a port of this machine; what cannot be one is refused at start, saying which file.
TEST(AppLauncherTest, APortFileHoldsAPortFromOneTo65535) {
    struct Case {
        std::string text;
        std::string url;  // "" when refused
    };
    // Both ends of the range are tried from each side: 1 and 65535 pass, 0 and 65536 do not. The
    // 5000 nines fit no integer type. Spaces around a port and the slash ending an address are
    // missing from the expected URL.
    const std::vector<Case> cases = {
        {"8080", "http://127.0.0.1:8080"},
        {" 8080 ", "http://127.0.0.1:8080"},
        {"1", "http://127.0.0.1:1"},
        {"65535", "http://127.0.0.1:65535"},
        {"http://127.0.0.1:9000/", "http://127.0.0.1:9000"},
        {"0", ""},
        {"65536", ""},
        {"99999999", ""},
        {std::string(5000, '9'), ""},
        {"-1", ""},
    };
    const std::string path = passwordFile("port", "", 0600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // Replaces the text of the case before; the file keeps its 0600 mode.
        std::ofstream(path, std::ios::trunc) << c.text << "\n";
        AppLauncher::Options options;
        options.serviceFile = path;
        std::string url, error;
        // The expected URL doubles as the verdict: "65536" has an empty one, so the call must
        // return false and leave a message.
        EXPECT_EQ(AppLauncher::resolveServiceURL(options, url, error), !c.url.empty()) << error;
        if (!c.url.empty()) {
            EXPECT_EQ(url, c.url);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    std::filesystem::remove(path);
}

// A service file that cannot be used is named in the message, with what is wrong with it; only a missing one
// is taken for a demo service that is not running.
TEST(AppLauncherTest, AnUnusableServiceFileIsNamedWithWhatIsWrongWithIt) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("quillon-service-file-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(folder + "/a-folder");
    struct Case {
        const char* what;
        std::string name;
        const char* content;  // null: nothing written (missing, or the folder)
        std::vector<std::string> said;
    };
    const std::string notRunning = "the demo service that writes it is not running";
    // The binary text is two literals because \x would otherwise take the E of ELF as a further
    // hex digit. The long line has 24 characters of three bytes each; the message keeps 13, or 39
    // bytes, before the ellipsis, so no character is split.
    const std::vector<Case> cases = {
        {"missing", "missing", nullptr, {"cannot read " + folder + "/missing: ", notRunning, "make run"}},
        {"a folder", "a-folder", nullptr, {folder + "/a-folder is a folder, not a file holding"}},
        {"empty", "empty", "", {folder + "/empty holds neither a port", "its first line is empty"}},
        {"a blank line",
         "blank",
         "  \n8080\n",
         {folder + "/blank holds neither a port", "its first line is empty"}},
        {"words",
         "words",
         "listening soon\n",
         {folder + "/words holds neither a port from 1 to 65535 nor a service address (http:// or https://)",
          "its first line is \"listening soon\""}},
        {"another scheme",
         "ftp",
         "ftp://127.0.0.1:21\n",
         {folder + "/ftp holds neither", "\"ftp://127.0.0.1:21\""}},
        {"a negative number", "negative", "-1\n", {folder + "/negative holds neither", "\"-1\""}},
        {"binary",
         "binary",
         "\x7f"
         "ELF\x02\x01\x01",
         {folder + "/binary holds neither", "its first line is not text"}},
        {"a long line cut short",
         "long",
         "端口号还没有写好端口号还没有写好端口号还没有写好\n",
         {folder + "/long holds neither", "its first line is \"端口号还没有写好端口号还没…\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.name;
        // An empty string still creates a file, which is what sets "empty" apart from "missing".
        if (c.content) std::ofstream(path, std::ios::trunc | std::ios::binary) << c.content;
        AppLauncher::Options options;
        options.serviceFile = path;
        std::string url, error;
        EXPECT_FALSE(AppLauncher::resolveServiceURL(options, url, error));
        for (const auto& text : c.said) EXPECT_NE(error.find(text), std::string::npos) << error;
        // Compared as strings, not pointers; this ties the check to the label of the first case,
        // so the two must change together.
        if (std::string(c.what) != "missing") {
            EXPECT_EQ(error.find(notRunning), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
