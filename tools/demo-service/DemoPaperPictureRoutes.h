#pragma once
// DemoPaperPictureRoutes: the pictures of the demo school's papers, answer sheets and notes.
//
//   GET /pic/<kind>/<name>.png   a PNG picture: the question prints ("question"), the student's scanned
//                                answer sheets ("answer"), the top students' answers ("top"), note photos
//                                ("note"); and the answer banner ("/pic/sys/answer_banner.png").
//
// These addresses need a session. Only the exact addresses seeded for the signed-in account's questions and
// notes (and the banner) are served from the drawn files; any other address of these kinds is looked up
// among the public pictures (DemoPictureRoutes), else 404 (".." included). One drawn file stands for each
// kind of picture (tools/images/make_demo_pictures.py draws them into tools/demo-service/pictures/).
//
// Threading: added to the router once, before the server starts; the handler keeps no state and is safe
// on the server's worker threads.
#include <string>

class DemoServer;

struct DemoPaperPictureRoutes {
    static constexpr const char* bannerPath = "/pic/sys/answer_banner.png";
    // Registered before DemoPictureRoutes, whose pattern covers these addresses too.
    static void add(DemoServer& server);
    // The drawn file that stands for a picture address, or "" when the address names none.
    static const char* fileForPath(const std::string& path);
};
