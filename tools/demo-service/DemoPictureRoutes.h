#pragma once
// DemoPictureRoutes: the service's public pictures (banner icons, question stems, answer sheets, notes).
//
//   GET /pic/<name>   the bytes stored under exactly that name in the table `picture`, with their content
//                     type; 404 for a name the table does not hold.
//
// The name is only a key of the table: nothing of the request ever becomes a file path, so a request can
// reach no other picture than the seeded ones. Features seed their pictures with `addPicture` (the table
// is created on first use, so the order of the seed sections does not matter) and address them with
// `url`. `png` draws the small solid pictures the seed needs without an image library.
//
// Threading: added to the router once, before the server starts; the handler keeps no state and is safe
// on the server's worker threads. The static helpers are safe from any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "DemoResponse.h"

class DemoDatabase;
class DemoServer;

struct DemoPictureRoutes {
    static void add(DemoServer& server);
    // The answer for the stored picture `name` (404 when the table holds none).
    static DemoResponse answerStored(DemoServer& server, const std::string& name);
    // The pictures of the seed itself (the banner icon).
    static void seed(DemoDatabase& database);
    // Stores (or replaces) the picture under `name`, e.g. "question/E3-1-4.png".
    static void addPicture(DemoDatabase& database, const std::string& name, const std::string& contentType,
                           const std::string& bytes);
    // The absolute address of a stored picture on the service.
    static std::string url(const DemoServer& server, const std::string& name);

    struct Color {
        std::uint8_t red, green, blue, alpha;
    };
    // A PNG of `width` × `height` points at `scale` pixels per point: a disc of `disc` centred on a
    // `background` field (a disc of diameter 0 gives a plain field), its edge smoothed, and with `frame` a
    // line one point wide around the field.
    static std::string png(int width, int height, Color background, Color disc, int discDiameter = 0,
                           int scale = 1, std::optional<Color> frame = std::nullopt);

    // The icon of the product banner (GET /v1/config/event-url).
    static constexpr const char* bannerIconName = "sys/event_icon.png";
};
