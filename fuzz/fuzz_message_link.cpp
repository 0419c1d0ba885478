// links: IM2SDK IM2Proto
// Fuzz target: bytes from the message server and from the message box.
//
// The input is cut into chunks (their size taken from the first byte) and fed to a message-link client
// on a stand-in socket (no network; the clock is manual, so no timer fires), which frames, parses and
// handles whatever comes, as after its connect. The same bytes then go through the message box's
// answer parsing and conversion.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Dispatch.h"
#include "IMMessageBoxCodec.h"
#include "IMServerCommunicator.h"
#include "ZBEnvManager.h"

namespace {

class SilentSocket : public IMLinkSocket {
public:
    bool connectToHost(const std::string&, std::uint16_t, double, NSError*) override { return true; }
    void writeData(Bytes) override {}
    void readData() override {}
    void disconnect() override {}
};

struct Harness {
    Harness() {
        // Nothing may leave the machine: the name service and the box point at a closed local port.
        ZBEnvManager::sharedInstance().setProductionHosts(
            {"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"});
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        client = IMServerCommunicator::create(
            [](const std::shared_ptr<IMLinkSocketDelegate>&, const std::shared_ptr<DispatchQueue>&) {
                return std::make_shared<SilentSocket>();
            });
        client->setUser("fuzz", "10001", "device");
    }
    ScopedManualClock clock;
    std::shared_ptr<IMServerCommunicator> client;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    auto& client = *harness.client;
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    client.socketQueue()->sync([&] {
        client.linkSocketDidConnect();
        for (std::size_t at = 1; at < size; at += chunk) {
            const std::size_t n = std::min(chunk, size - at);
            client.linkSocketDidRead(Bytes(data + at, data + at + n));
        }
        client.linkSocketDidDisconnect(nullptr);
    });

    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto sync = IMMessageBoxCodec::parseSyncResponse(body);
    IMMessageBoxCodec::versionAfter(std::string("5"), sync.messages);
    IMMessageBoxCodec::parseQueryResponse(body);
    IMMessageBoxCodec::parseDeleteResponse(body);
    return 0;
}
