#pragma once
// DemoPictureRoutes: the pictures of the demo school's papers, answer sheets and notes.
//
//   GET /pic/<kind>/<name>.png   a PNG picture: the question prints ("question"), the student's scanned
//                                answer sheets ("answer"), the top students' answers ("top"), note photos
//                                ("note") and the answer banner ("sys/answer_banner.png").
//
// Only the exact addresses seeded for the signed-in account's questions and notes (and the banner) are
// served; anything else, ".." included, is 404. One drawn file stands for each kind of picture
// (tools/images/make_demo_pictures.py draws them into tools/demo-service/pictures/).
#include <string>

class DemoServer;

struct DemoPictureRoutes {
    static constexpr const char* bannerPath = "/pic/sys/answer_banner.png";
    static void add(DemoServer& server);
    // The drawn file that stands for a picture address, or "" when the address names none.
    static const char* fileForPath(const std::string& path);
};
