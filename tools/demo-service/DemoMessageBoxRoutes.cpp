#include "DemoMessageBoxRoutes.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoMessageBox.h"
#include "DemoMessageServer.h"
#include "DemoRouter.h"
#include "DemoServer.h"
#include "MsgboxPbmsg.pb.h"

namespace {

using nlohmann::json;

DemoResponse protobufAnswer(const google::protobuf::MessageLite& message) {
    DemoResponse response;
    response.contentType = "application/octet-stream";
    response.body = message.SerializeAsString();
    return response;
}

std::optional<std::int64_t> bound(bool present, const std::string& text) {
    if (!present || text.empty()) return std::nullopt;
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Stored contents name the front end by a placeholder, since its address (the port) is known only while
// the service runs.
std::string withFrontEnd(std::string content, const std::string& frontEnd) {
    const std::string placeholder = DemoMessageBox::frontEndPlaceholder;
    for (auto at = content.find(placeholder); at != std::string::npos;
         at = content.find(placeholder, at + frontEnd.size()))
        content.replace(at, placeholder.size(), frontEnd);
    return content;
}

// What one answer may carry: a client takes API answers of up to 8 MB, so an answer stops growing at
// about a megabyte (always taking one message, so the box moves on), and a message that no answer could
// carry is left out with a logged reason rather than blocking every later message of its box.
constexpr std::size_t pieceBytes = std::size_t{1} << 20;
constexpr std::size_t largestMessageBytes = std::size_t{6} << 20;

// Fills `response` with `messages` in their order, up to `size` of them (0: no count), within the bounds
// above; `total` carries the bytes taken so far across calls. False once the answer is full. A client
// resumes from the greatest version it was given, so the messages should come oldest first when the answer
// may be cut.
template <class Response>
bool fill(Response& response, const std::vector<DemoMessageBox::Message>& messages, const DemoServer& server,
          std::size_t& total, std::uint32_t size = 0) {
    const std::string frontEnd = server.baseURL() + "/fe";
    for (const auto& m : messages) {
        if (size != 0 && static_cast<std::uint32_t>(response.data_size()) >= size) return false;
        MsgData* data = response.add_data();
        data->set_msgid(m.msgId);
        data->set_msgcontent(withFrontEnd(m.content, frontEnd));
        data->set_sender(m.sender);
        data->set_createtime(m.createTime);
        data->set_groupid(m.groupId);
        data->set_version(std::to_string(m.version));
        data->set_status(m.status);
        data->set_isread(m.isRead);
        data->add_receivers(m.owner);
        data->set_sendername(m.senderName);
        data->set_extend(m.extend);
        data->set_msgtype(m.msgType);
        data->set_noticetype(m.noticeType);
        const std::size_t bytes = data->ByteSizeLong();
        if (bytes > largestMessageBytes) {
            std::cerr << "quillon-demo-service: message " << m.msgId << " of " << m.owner << " left out of "
                      << "the answer: " << bytes << " bytes, more than a client takes\n";
            response.mutable_data()->RemoveLast();
            continue;
        }
        if (total + bytes > pieceBytes && response.data_size() > 1) {
            response.mutable_data()->RemoveLast();
            return false;
        }
        total += bytes;
    }
    return true;
}

template <class Response>
DemoResponse refuse(const std::string& text) {
    Response response;
    response.set_code(0);
    response.set_msg(text);
    return protobufAnswer(response);
}

DemoResponse sync(DemoServer& server, DemoRequest& request) {
    SyncMsgRequest body;
    if (!DemoMessageServer::parseWhole(body, request.body)) return refuse<SyncMsgResponse>("bad request");
    if (body.receiver() != request.accountId) return refuse<SyncMsgResponse>("not your box");
    SyncMsgResponse response;
    response.set_code(1);
    response.set_msg("ok");
    // In pieces: the oldest messages after the client's version, so that the next sync, from the version
    // this answer brings, takes the rest; the piece itself comes in the asked order. The rows are read a few
    // at a time, so that a large backlog is not read whole for one piece of it.
    constexpr std::uint32_t rowsAtATime = 8;
    const auto from = bound(body.has_fromversion(), body.fromversion());
    std::size_t total = 0;
    for (std::uint32_t offset = 0;; offset += rowsAtATime) {
        const auto rows = DemoMessageBox::read(server.database(), body.receiver(), from, std::nullopt, true,
                                               offset, rowsAtATime);
        if (!fill(response, rows, server, total) || rows.size() < rowsAtATime) break;
    }
    if (body.sorttype() != "asc")
        std::reverse(response.mutable_data()->begin(), response.mutable_data()->end());
    return protobufAnswer(response);
}

DemoResponse query(DemoServer& server, DemoRequest& request) {
    QueryBoxRequest body;
    if (!DemoMessageServer::parseWhole(body, request.body)) return refuse<QueryBoxResponse>("bad request");
    if (body.userid() != request.accountId) return refuse<QueryBoxResponse>("not your box");
    QueryBoxResponse response;
    response.set_code(1);
    response.set_msg("ok");
    std::size_t total = 0;
    fill(response,
         DemoMessageBox::read(server.database(), body.userid(),
                              bound(body.has_fromversion(), body.fromversion()),
                              bound(body.has_toversion(), body.toversion()), body.sorttype() == "asc",
                              body.offset(), body.size()),
         server, total, body.size());
    return protobufAnswer(response);
}

DemoResponse remove(DemoServer& server, DemoRequest& request) {
    DeleteByMsgIdRequest body;
    if (!DemoMessageServer::parseWhole(body, request.body))
        return refuse<DeleteByMsgIdResponse>("bad request");
    DemoMessageBox::removeMessages(server.database(), request.accountId,
                                   {body.msgids().begin(), body.msgids().end()});
    DeleteByMsgIdResponse response;
    response.set_code(1);
    response.set_msg("ok");
    return protobufAnswer(response);
}

json framesAsJSON(DemoServer& server) {
    json list = json::array();
    for (const auto& connection : server.messageServer().connections()) {
        json frames = json::array();
        for (const auto& frame : connection.frames)
            frames.push_back({{"fromClient", frame.fromClient},
                              {"msgType", frame.msgType},
                              {"msgId", frame.msgId},
                              {"qos", frame.qos}});
        list.push_back({{"id", connection.id},
                        {"userId", connection.userId},
                        {"open", connection.open},
                        {"frames", frames}});
    }
    return list;
}

}  // namespace

void DemoMessageBoxRoutes::add(DemoServer& server) {
    auto& router = server.router();
    router.add("POST", "/msg_box/syncMsgPb",
               [&server](DemoRequest& request) { return sync(server, request); });
    router.add("POST", "/msg_box/queryBoxPb",
               [&server](DemoRequest& request) { return query(server, request); });
    router.add("POST", "/msg_box/deleteByMsgIds",
               [&server](DemoRequest& request) { return remove(server, request); });
}

bool DemoMessageBoxRoutes::admin(DemoServer& server, const std::string& what, DemoRequest& request,
                                 DemoResponse& response) {
    if (what.rfind("message/", 0) != 0) return false;
    json body = json::parse(request.body.empty() ? "{}" : request.body, nullptr, false);
    if (!body.is_object()) body = json::object();
    const std::string userId = body.value("userId", "");
    if (what == "message/kick" && request.method == "POST") {
        response = server.messageServer().kickOff(userId) ? DemoResponse::success()
                                                          : DemoResponse::envelope(1, "no live connection");
    } else if (what == "message/notice" && request.method == "POST") {
        if (userId.empty()) {
            response = DemoResponse::envelope(1, "\"userId\" is missing");
        } else {
            response =
                DemoResponse::success(json(server.messageServer().pushNotice(
                                               userId, body.value("content", ""), body.value("msgId", "")))
                                          .dump());
        }
    } else if (what == "message/frames" && request.method == "GET") {
        response = DemoResponse::success(framesAsJSON(server).dump());
    } else {
        response = DemoResponse::envelope(1, "unknown message switch");
    }
    return true;
}
