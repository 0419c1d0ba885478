#include "DemoPictureRoutes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "DemoDatabase.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {
const char* const schema = R"SQL(
-- Public pictures served under /pic/<name>.
CREATE TABLE IF NOT EXISTS picture (
    name         TEXT PRIMARY KEY,
    content_type TEXT NOT NULL,
    body         BLOB NOT NULL
);
)SQL";

std::uint32_t crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks: the pictures are small, and no library is needed.
std::string storedZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(out, (b << 16) | a);
    return out;
}
}  // namespace

void DemoPictureRoutes::add(DemoServer& server) {
    server.router().add(
        "GET", "/pic/(.+)",
        [&server](DemoRequest& request) {
            auto row = server.database().queryOne("SELECT content_type, body FROM picture WHERE name = ?",
                                                  {request.matches.at(1)});
            if (!row) return DemoResponse::refusal(404, "没有这张图片");
            DemoResponse response;
            response.contentType = DemoDatabase::text(*row, "content_type");
            response.body = DemoDatabase::text(*row, "body");
            return response;
        },
        DemoRouter::Access::Public);
}

void DemoPictureRoutes::seed(DemoDatabase& database) {
    // The banner icon: a white disc on the accent colour, as the app's "new" badge reads.
    addPicture(database, bannerIconName, "image/png",
               png(68, 68, {238, 107, 82, 255}, {255, 255, 255, 255}, 36));
}

void DemoPictureRoutes::addPicture(DemoDatabase& database, const std::string& name,
                                   const std::string& contentType, const std::string& bytes) {
    database.executeScript(schema);
    // Bound as a blob-compatible text of the exact bytes (embedded zero bytes included).
    database.execute("INSERT OR REPLACE INTO picture (name, content_type, body) VALUES (?, ?, ?)",
                     {name, contentType, bytes});
}

std::string DemoPictureRoutes::url(const DemoServer& server, const std::string& name) {
    return server.baseURL() + "/pic/" + name;
}

std::string DemoPictureRoutes::png(int width, int height, Color background, Color disc, int discDiameter) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    const double centreX = width / 2.0, centreY = height / 2.0, radius = discDiameter / 2.0;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
            const Color& c = dx * dx + dy * dy <= radius * radius ? disc : background;
            raw += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue),
                    static_cast<char>(c.alpha)};
        }
    }
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", storedZlib(raw));
    appendChunk(out, "IEND", "");
    return out;
}
