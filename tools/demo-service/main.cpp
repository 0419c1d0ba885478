// quillon-demo-service: the local stand-in of the school's service, for `make run` and the tests.

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>

#include "DemoAccountCentreRoutes.h"
#include "DemoCertificates.h"
#include "DemoConnections.h"
#include "DemoDataLock.h"
#include "DemoMessageServer.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

// The status with which a second service on a held data file ends (EX_TEMPFAIL, as the app's for a held
// container).
constexpr int kDataInUseStatus = 75;

// What the service holds a client to, from the values in force.
void limits(std::ostream& out) {
    const DemoConnections::Limits http;
    const DemoMessageServer::Limits message;
    out << "limits:\n"
        << "  HTTP: a body past its route's limit (" << (DemoRouter::defaultMaximumBody >> 20) << " MiB; "
        << (DemoRouter::largestMaximumBody >> 20) << " MiB for the object store, and for the test\n"
        << "        routes with --test-switches) is read and dropped, answered 413; at most " << http.maximum
        << " connections,\n"
        << "        each closed after " << http.idleSeconds << " s without a whole request ("
        << http.crowdedIdleSeconds << " s once " << http.crowded << " are open);\n"
        << "        memory of large bodies is given back\n"
        << "  messages: the first frame must be a connect (at most " << (message.maximumConnectFrame >> 10)
        << " KiB) with the credential, within\n"
        << "        " << message.connectSeconds << " s of connecting; frames of at most "
        << (message.maximumFrame >> 20) << " MiB, each whole within " << message.frameSeconds << " s;\n"
        << "        a link silent for " << message.idleSeconds << " s is closed; at most "
        << message.maximumConnections << " connections, " << message.maximumConnectionsPerAddress
        << " per client address\n"
        << "        (past a cap the one longest without a frame is closed, unlinked ones first)\n"
        << "  SMS codes: " << DemoAccountCentreRoutes::maximumGuessesPerCode << " wrong tries spend a code; "
        << DemoAccountCentreRoutes::maximumCodesPerNumber << " codes an hour per number from one\n"
        << "        client address, " << DemoAccountCentreRoutes::maximumCodesPerAddress
        << " an hour per address in all\n";
}

int usage(const char* program, std::ostream& out = std::cerr, int status = 2) {
    out << "usage: " << program
        << " [--port N | --port-if-free N] [--data FILE] [--reset] [--port-file FILE]\n"
           "       [--production-cookie] [--test-switches] [--message-port N] [--credential-file FILE]\n"
           "       [--notice-push] [--message-tls DIR] [--help]\n"
           "  --port N            HTTP port on 127.0.0.1 (0, the default, chooses a free one)\n"
           "  --port-if-free N    port N when it is free, else a free one (as --port 0)\n"
           "  --data FILE         the SQLite data file (default quillon-demo-service.sqlite), served by one\n"
           "                      service at a time: a second one on it ends at once with status 75\n"
           "  --reset             re-seed the data file\n"
           "  --port-file FILE    write the chosen port there once ready; removed at the end (SIGINT,\n"
           "                      SIGTERM) while it still names that port\n"
           "  --production-cookie name the session cookie \"vlt-session-id\" (default: the test name)\n"
           "  --test-switches     keep a request log and take fault switches under /__demo/ (tests only)\n"
           "  --message-port N    the message server's TCP port (0, the default, chooses a free one)\n"
           "  --credential-file FILE  the message link's connect credential, read from FILE (without it\n"
           "                      every connect is refused)\n"
           "  --notice-push       take POST /__demo/message/notice (a notice pushed to a user) without\n"
           "                      the other switches\n"
           "  --message-tls DIR   the message server speaks TLS; a throwaway authority and certificate for\n"
           "                      127.0.0.1 are made in DIR at start (clients trust DIR/ca.pem)\n"
           "  --help              this text\n";
    limits(out);
    return status;
}

bool writePortFile(const std::string& path, int port) {
    // Written whole under another name and then renamed, so a watcher never reads half a number.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!(out << port << "\n")) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// At the end the port file goes with the service, so that nothing started later takes a port nobody serves
// (or another program's) for it; a file that names another port by then is another run's and stays.
void removePortFile(const std::string& path, int port) {
    int named = 0;
    {
        std::ifstream in(path);
        if (!(in >> named) || named != port) return;
    }
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

int main(int argc, char** argv) {
    // One allocator arena for every thread: the memory that large bodies leave free can then be handed
    // back after them (malloc_trim gives back the top of the main arena only, not that of a thread's).
    mallopt(M_ARENA_MAX, 1);
    DemoServer::Options options;
    options.dataPath = "quillon-demo-service.sqlite";
    std::string portFile, tlsFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "--help") {
            return usage(argv[0], std::cout, 0);
        } else if (argument == "--port" || argument == "--port-if-free") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            char* end = nullptr;
            long port = std::strtol(value, &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return usage(argv[0]);
            options.httpPort = static_cast<int>(port);
            options.freePortWhenTaken = argument == "--port-if-free";
        } else if (argument == "--data") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            options.dataPath = value;
        } else if (argument == "--reset") {
            options.reset = true;
        } else if (argument == "--port-file") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            portFile = value;
        } else if (argument == "--message-port") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            char* end = nullptr;
            long port = std::strtol(value, &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return usage(argv[0]);
            options.messagePort = static_cast<int>(port);
        } else if (argument == "--credential-file") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            // Read from a file so that the credential never shows in the process list.
            std::ifstream in(value);
            if (!std::getline(in, options.messageCredential) || options.messageCredential.empty()) {
                std::cerr << "quillon-demo-service: no credential in " << value << "\n";
                return 1;
            }
        } else if (argument == "--message-tls") {
            const char* value = next();
            if (!value) return usage(argv[0]);
            tlsFolder = value;
        } else if (argument == "--production-cookie") {
            options.testEnvironment = false;
        } else if (argument == "--test-switches") {
            options.testSwitches = true;
        } else if (argument == "--notice-push") {
            options.noticePush = true;
        } else {
            return usage(argv[0]);
        }
    }

    // The data file is held before anything is made or written: a second service on it changes nothing of
    // the first one's (its data, certificates, port file).
    DemoDataLock dataLock(options.dataPath);
    switch (dataLock.acquire()) {
        case DemoDataLock::Outcome::held:
            break;
        case DemoDataLock::Outcome::inUse:
            std::cerr << "quillon-demo-service: the data file " << options.dataPath
                      << " is in use by another demo service ("
                      << (dataLock.holder() > 0 ? "process " + std::to_string(dataLock.holder())
                                                : std::string("a process the system does not name"))
                      << "); a data file is served by one service at a time\n";
            return kDataInUseStatus;
        case DemoDataLock::Outcome::unavailable:
            std::cerr << "quillon-demo-service: " << dataLock.error() << "\n";
            return 1;
    }
    if (!tlsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(tlsFolder, error);
        std::filesystem::permissions(tlsFolder, std::filesystem::perms::owner_all, error);
        const DemoCertificates made = DemoCertificates::make(tlsFolder);
        if (!made.valid()) {
            std::cerr << "quillon-demo-service: cannot make a certificate in " << tlsFolder << "\n";
            return 1;
        }
        options.messageTLS = true;
        options.messageCertificateFile = made.certificateFile;
        options.messageKeyFile = made.privateKeyFile;
    }

    // Blocked before any thread starts, so the signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DemoServer server(options);
    if (!server.start()) {
        std::cerr << "quillon-demo-service: " << server.lastError() << "\n";
        return 1;
    }
    if (!portFile.empty() && !writePortFile(portFile, server.httpPort())) {
        std::cerr << "quillon-demo-service: cannot write " << portFile << "\n";
        return 1;
    }
    std::cout << "quillon-demo-service listening on " << server.baseURL() << "\n"
              << "messages on 127.0.0.1:" << server.messagePort() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    if (!portFile.empty()) removePortFile(portFile, server.httpPort());
    server.stop();
    return 0;
}
