/*
 * Answers two public GET routes: one turns a service name into an address or a signed grant for
 * the object store, the other serves a stored picture. A failed lookup is reported in the JSON
 * envelope with code 0, while the picture route speaks through HTTP statuses. Both rely on
 * DemoObjectStoreRoutes for key checks, signing and reading.
 */
#include "DemoNameServiceRoutes.h"

#include <nlohmann/json.hpp>

#include "DemoObjectStoreRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

using nlohmann::json;

DemoResponse reply(const json& data) {
    DemoResponse response;
    response.body = json{{"code", 1}, {"msg", "ok"}, {"data", data}}.dump();
    return response;
}

DemoResponse unknown(const std::string& text) {
    DemoResponse response;
    response.body = json{{"code", 0}, {"msg", text}, {"data", nullptr}}.dump();
    return response;
}

// The date travels with the signature because it is part of the signed text: the caller has to
// send exactly this string as its Date header, or the store computes a different signature and
// refuses.
json storeSignature(const DemoServer& server, const std::string& method, const std::string& resource) {
    auto signature = DemoObjectStoreRoutes::sign(method, resource);
    return {{"signDate", signature.date},
            {"bucket", DemoObjectStoreRoutes::bucket},
            {"signature", signature.authorization},
            {"ksaddr", DemoObjectStoreRoutes::storeAddress(server)}};
}

DemoResponse getAddrByName(DemoServer& server, DemoRequest& request) {
    const std::string name = request.paramOr("name");
    const std::string bucket = DemoObjectStoreRoutes::bucket;
    if (name == "CMSlave") {
        if (request.paramOr("userId").empty()) return unknown("userId is missing");
        return reply("127.0.0.1:" + std::to_string(server.messagePort()));
    }
    if (name == "Msgbox" || name == "Addressbook") return reply(server.baseURL());
    // The store's signatures are for signed-in users only.
    if ((name == "KSCloudUpload" || name == "KSCloudDownload") && !server.accountIdOf(request)) {
        // The route itself is public, so the sign-in check is made here, for these two names
        // alone.
        auto refused = unknown("not signed in");
        refused.status = 403;
        return refused;
    }
    if (name == "KSCloudUpload") return reply(storeSignature(server, "PUT", "/" + bucket + "/"));
    if (name == "KSCloudDownload") {
        const std::string attachmentId = request.paramOr("attachmentId");
        if (attachmentId.empty()) return unknown("attachmentId is missing");
        // The key becomes part of the signed resource, so it has to pass the same check the store
        // applies; a signature for a key the store refuses could never be used.
        if (!DemoObjectStoreRoutes::isValidKey(attachmentId)) return unknown("bad attachmentId");
        return reply(storeSignature(server, "GET", "/" + bucket + "/" + attachmentId));
    }
    return unknown("unknown service name");
}

DemoResponse downloadImage(DemoServer& server, DemoRequest& request) {
    const std::string attachmentId = request.paramOr("attachmentId");
    if (!DemoObjectStoreRoutes::isValidKey(attachmentId))
        return DemoResponse::refusal(400, "bad attachmentId");
    // With no limit given, read applies its default maximum, so an oversized object ends in the
    // same 404 as an absent one.
    auto bytes = DemoObjectStoreRoutes::read(server, DemoObjectStoreRoutes::bucket, attachmentId);
    DemoResponse response;
    // Pictures are public (shared pictures and avatars are addressed by this link); other attachments
    // need a signed download.
    if (!bytes || !DemoObjectStoreRoutes::isPicture(*bytes)) {
        response.status = 404;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "no such image";
        return response;
    }
    // The type has to be taken before the move below, which leaves the bytes in an unspecified
    // state.
    response.contentType = DemoObjectStoreRoutes::contentTypeOf(*bytes);
    response.body = std::move(*bytes);
    return response;
}

}  // namespace

void DemoNameServiceRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add(
        "GET", "/nameservice/getAddrByName",
        [&server](DemoRequest& request) { return getAddrByName(server, request); },
        DemoRouter::Access::Public);
    router.add(
        "GET", "/nameservice/downloadImage",
        [&server](DemoRequest& request) { return downloadImage(server, request); },
        DemoRouter::Access::Public);
}
