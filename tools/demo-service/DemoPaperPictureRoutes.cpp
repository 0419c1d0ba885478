/*
 * Serves ready-drawn pictures under the addresses that an account's questions and notes mention.
 * The path is first mapped to a drawn file by its kind and ending, then looked for in the
 * account's database rows; when either step fails, DemoPictureRoutes answers instead. Mapping
 * first also keeps malformed paths away from the queries.
 */
#include "DemoPaperPictureRoutes.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "DemoDatabase.h"
#include "DemoPictureAddress.h"
#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

std::string picturesDirectory() {
    return QUILLON_DEMO_PICTURES;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the address is one of the account's seeded pictures (a question's or a note's).
bool belongsToAccount(DemoServer& server, const std::string& accountId, const std::string& path) {
    // The quotes make the search match a whole JSON string; without them a path would also be
    // found inside a longer address.
    const std::string quoted = "\"" + path + "\"";
    auto& database = server.database();
    if (database.queryOne("SELECT 1 AS found FROM analysis_question WHERE account_id = ? AND "
                          "instr(question_json, ?) > 0 LIMIT 1",
                          {accountId, quoted}))
        return true;
    // A note's pictures may be kept as full addresses of an earlier run (any port): compared by their path.
    for (const auto& row :
         database.query("SELECT pictures FROM wrong_note WHERE account_id = ? AND instr(pictures, ?) > 0",
                        {accountId, path})) {
        // Parsing without exceptions turns broken JSON into a discarded value, which is no array
        // and is skipped. The query only narrows the rows; the exact comparison below decides.
        const auto pictures = nlohmann::json::parse(DemoDatabase::text(row, "pictures"), nullptr, false);
        if (!pictures.is_array()) continue;
        for (const auto& picture : pictures)
            if (picture.is_string() && DemoPictureAddress::ownPath(picture.get<std::string>()) == path)
                return true;
    }
    return false;
}

}  // namespace

const char* DemoPaperPictureRoutes::fileForPath(const std::string& path) {
    static const std::regex shape("/pic/(question|answer|top|note|sys)/[A-Za-z0-9_.-]+\\.png");
    // The pattern allows dots within a name, so "/pic/note/a..b.png" would pass it; the separate
    // search refuses that.
    if (path.find("..") != std::string::npos || !std::regex_match(path, shape)) return "";
    if (path == bannerPath) return "answer_banner.png";
    if (path.rfind("/pic/question/", 0) == 0)
        return endsWith(path, "-2.png") ? "question-2.png" : "question.png";
    if (path.rfind("/pic/answer/", 0) == 0) return endsWith(path, "-2.png") ? "answer-2.png" : "answer-1.png";
    if (path.rfind("/pic/top/", 0) == 0) {
        // An unknown ending falls back to the first drawing: "x-3.png" gives top-3.png, "x-7.png"
        // gives top-1.png.
        if (endsWith(path, "-2.png")) return "top-2.png";
        return endsWith(path, "-3.png") ? "top-3.png" : "top-1.png";
    }
    if (path.rfind("/pic/note/", 0) == 0) return "note.png";
    return "";
}

void DemoPaperPictureRoutes::add(DemoServer& server) {
    server.router().add(
        "GET", "/pic/((question|answer|top|note)/.*|sys/answer_banner\\.png)",
        [&server](DemoRequest& request) {
            const std::string file = fileForPath(request.path);
            // The banner belongs to no account and skips the ownership check. The outer group
            // passed on is everything after "/pic/", such as "note/a.png".
            if (file.empty() ||
                (request.path != bannerPath && !belongsToAccount(server, request.accountId, request.path)))
                return DemoPictureRoutes::answerStored(server, request.matches.at(1));
            // The file name is one of fileForPath's constants, so no request text enters this
            // path.
            std::ifstream in(picturesDirectory() + "/" + file, std::ios::binary);
            if (!in) return DemoResponse::refusal(404, "not found");
            DemoResponse response;
            response.contentType = "image/png";
            response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return response;
        });
}
