/*
 * Serves pictures from a database table over HTTP and draws simple PNG images in memory. png
 * builds rows of RGBA pixels, storedZlib wraps them in a zlib stream, and appendChunk frames each
 * part with its length and CRC. The finished bytes go through addPicture into the picture table,
 * and answerStored reads them back for a request. That table is what seeding and serving share, so
 * a picture can be fetched once its addPicture call has run.
 */
#include "DemoPictureRoutes.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// CRC-32 as PNG defines it, one table lookup per byte. The register starts with all bits set and
// is inverted at the end; without both steps a PNG reader would reject the chunks.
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
    // The length counts the data alone, while the CRC also covers the four type letters. IHDR
    // therefore says 13, and the empty IEND says 0 yet still carries a CRC.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks: the pictures are small, and no library is needed.
std::string storedZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t offset = 0;
    // The body runs at least once, so empty input still yields the final block that deflate needs.
    // A block's length is a 16-bit field, hence the limit of 65535 bytes.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        // Length and complement go out low byte first, unlike PNG's own numbers: 18564 (0x4884)
        // gives 84 48 7B B7.
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, which closes the zlib stream high byte first.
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
    // The group takes slashes too, so "sys/event_icon.png" arrives as one name. The handler holds
    // a reference, so the server must outlive it.
    server.router().add(
        "GET", "/pic/(.+)",
        [&server](DemoRequest& request) { return answerStored(server, request.matches.at(1)); },
        DemoRouter::Access::Public);
}

DemoResponse DemoPictureRoutes::answerStored(DemoServer& server, const std::string& name) {
    auto row = server.database().queryOne("SELECT content_type, body FROM picture WHERE name = ?", {name});
    if (!row) return DemoResponse::refusal(404, "没有这张图片");
    DemoResponse response;
    response.contentType = DemoDatabase::text(*row, "content_type");
    response.body = DemoDatabase::text(*row, "body");
    return response;
}

void DemoPictureRoutes::seed(DemoDatabase& database) {
    // The banner icon: an accent disc on a clear field.
    addPicture(database, bannerIconName, "image/png", png(68, 68, {0, 0, 0, 0}, {238, 107, 82, 255}, 68));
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

std::string DemoPictureRoutes::png(int width, int height, Color background, Color disc, int discDiameter,
                                   int scale, std::optional<Color> frame) {
    scale = std::max(1, scale);
    const int columns = width * scale, rows = height * scale;
    std::string raw;
    // Each row is one filter byte plus four bytes per pixel: 68 × 68 pixels give 68 × (1 + 272) =
    // 18564 bytes.
    raw.reserve(static_cast<std::size_t>(rows) * (1 + 4 * static_cast<std::size_t>(columns)));
    const double centreX = columns / 2.0, centreY = rows / 2.0, radius = discDiameter * scale / 2.0;
    // How much of a pixel the disc covers, from 4 × 4 samples: the edge is smooth, not stepped.
    constexpr int kSamples = 4;
    auto coverage = [&](int x, int y) {
        const double d = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
        if (d <= radius - 1) return 1.0;  // a pixel's corners lie within 0.71 of its centre
        if (d >= radius + 1) return 0.0;
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx) {
                const double dx = x + (sx + 0.5) / kSamples - centreX,
                             dy = y + (sy + 0.5) / kSamples - centreY;
                inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
            }
        }
        return inside / double(kSamples * kSamples);
    };
    // `top` laid over `under` with its alpha times `cover` (colours not premultiplied, as PNG keeps them).
    auto over = [](Color top, Color under, double cover) {
        // A half-covered pixel of an opaque disc on a clear field has a = 0.5 and b = 0: the
        // disc's colour stays and alpha becomes 128. Over opaque white, a red of 88 becomes 172.
        const double a = cover * top.alpha / 255.0, b = under.alpha / 255.0 * (1 - a), alpha = a + b;
        // Leaving here also keeps mix from dividing by a zero alpha.
        if (alpha <= 0) return Color{0, 0, 0, 0};
        auto mix = [&](std::uint8_t t, std::uint8_t u) {
            return static_cast<std::uint8_t>(std::lround((t * a + u * b) / alpha));
        };
        return Color{mix(top.red, under.red), mix(top.green, under.green), mix(top.blue, under.blue),
                     static_cast<std::uint8_t>(std::lround(alpha * 255))};
    };
    for (int y = 0; y < rows; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < columns; ++x) {
            // The frame is `scale` pixels wide, one point, and wins over the disc where both meet.
            const bool onFrame =
                frame && (x < scale || y < scale || x >= columns - scale || y >= rows - scale);
            // A diameter of 0 or less skips the sampling and leaves the plain field.
            const double cover = radius > 0 ? coverage(x, y) : 0;
            const Color c = onFrame      ? *frame
                            : cover >= 1 ? disc
                            : cover <= 0 ? background
                                         : over(disc, background, cover);
            raw += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue),
                    static_cast<char>(c.alpha)};
        }
    }
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(columns));
    appendBigEndian(header, static_cast<std::uint32_t>(rows));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", storedZlib(raw));
    appendChunk(out, "IEND", "");
    return out;
}
