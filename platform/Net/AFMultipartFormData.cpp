/*
 * Assembles a multipart/form-data body in memory. The append methods for files, streams, bytes and
 * text all end in appendPartWithHeaders, which writes delimiter, headers, blank line and content
 * to one growing buffer and counts the part. The boundary is drawn once at construction and shared
 * by those delimiters, the Content-Type value and the closing line, so the header and the body
 * must come from the same object. Parts appear in the order they were appended, and the closing
 * line is added only to the copy that body() returns.
 */
#include "AFMultipartFormData.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "NetSupport.h"

namespace {
std::string randomBoundary() {
    // One generator per thread, seeded on that thread's first use, so concurrent builders need no
    // lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[48];
    // Each masked value fits 32 bits and prints as exactly 8 hex digits, so the text is 9 + 16 =
    // 25 characters plus the terminator, well inside the 48-byte buffer.
    std::snprintf(text, sizeof text, "Boundary+%08llX%08llX",
                  static_cast<unsigned long long>(random() & 0xffffffffULL),
                  static_cast<unsigned long long>(random() & 0xffffffffULL));
    return text;
}

// Quotes in names would end the parameter early.
std::string quoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') {
            out += "%22";
        } else if (c == '\r' || c == '\n') {
            // A raw line break would end the header line in the middle of the name. Each character
            // is replaced separately, so a CR LF pair becomes two spaces.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string pathFromFileURL(const std::string& fileURL) {
    if (fileURL.rfind("file://", 0) == 0) return fileURL.substr(7);
    return fileURL;
}
}  // namespace

AFMultipartFormData::AFMultipartFormData() : boundary_(randomBoundary()) {}

std::string AFMultipartFormData::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

void AFMultipartFormData::appendPartWithHeaders(const HTTPHeaderFields& headers, const Bytes& body) {
    std::string head = "--" + boundary_ + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    // The blank line separates headers from content and is required even when there are no
    // headers.
    head += "\r\n";
    body_.insert(body_.end(), head.begin(), head.end());
    body_.insert(body_.end(), body.begin(), body.end());
    // This line break belongs to the delimiter that follows, not to the content, so it is added
    // even if the content is empty or already ends in one.
    body_.push_back('\r');
    body_.push_back('\n');
    ++parts_;
}

void AFMultipartFormData::appendPartWithFileData(const Bytes& data, const std::string& name,
                                                 const std::string& fileName, const std::string& mimeType) {
    appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + quoted(name) + "\"; filename=\"" +
                                                       quoted(fileName) + "\""},
                           {"Content-Type", mimeType.empty() ? "application/octet-stream" : mimeType}},
                          data);
}

void AFMultipartFormData::appendPartWithFormData(const Bytes& data, const std::string& name) {
    appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + quoted(name) + "\""}}, data);
}

void AFMultipartFormData::appendPartWithFormData(const std::string& value, const std::string& name) {
    appendPartWithFormData(Bytes(value.begin(), value.end()), name);
}

bool AFMultipartFormData::appendPartWithFileURL(const std::string& fileURL, const std::string& name,
                                                NSError* error) {
    std::string path = pathFromFileURL(fileURL);
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path
    // becomes the file name.
    std::string fileName = path.substr(path.find_last_of('/') + 1);
    return appendPartWithFileURL(fileURL, name, fileName, MIMETypeForPath(path), error);
}

bool AFMultipartFormData::appendPartWithFileURL(const std::string& fileURL, const std::string& name,
                                                const std::string& fileName, const std::string& mimeType,
                                                NSError* error) {
    std::string path = pathFromFileURL(fileURL);
    std::ifstream in(path, std::ios::binary);
    // Returning before anything is appended leaves the buffer and the part count unchanged, so the
    // caller can go on adding other parts.
    if (!in) {
        if (error) {
            Value info = Value::emptyDictionary();
            info.set(NSLocalizedDescriptionKey, "The file couldn't be opened.");
            info.set(NSLocalizedFailureReasonErrorKey, "File URL not reachable: " + fileURL);
            *error = NSError{NSCocoaErrorDomain, 260, info};
        }
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    appendPartWithFileData(data, name, fileName, mimeType);
    return true;
}

void AFMultipartFormData::appendPartWithInputStream(std::istream& inputStream, const std::string& name,
                                                    const std::string& fileName, std::int64_t length,
                                                    const std::string& mimeType) {
    // A negative length counts as 0. The full length is allocated before reading, whatever the
    // stream really holds.
    Bytes data(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
    inputStream.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Drops the unread tail: with length 10 and a stream of 4 bytes, gcount is 4 and the part
    // holds 4 bytes. A part is appended even when nothing was read.
    data.resize(static_cast<std::size_t>(std::max<std::streamsize>(inputStream.gcount(), 0)));
    appendPartWithFileData(data, name, fileName, mimeType);
}

Bytes AFMultipartFormData::body() const {
    // Working on a copy keeps the closing line out of the stored buffer, so more parts can be
    // appended after a call and repeated calls agree.
    Bytes body = body_;
    std::string closing = "--" + boundary_ + "--\r\n";
    body.insert(body.end(), closing.begin(), closing.end());
    return body;
}

std::string AFMultipartFormData::MIMETypeForPath(const std::string& path) {
    static const std::map<std::string, std::string> types = {{"jpg", "image/jpeg"},
                                                             {"jpeg", "image/jpeg"},
                                                             {"png", "image/png"},
                                                             {"gif", "image/gif"},
                                                             {"bmp", "image/bmp"},
                                                             {"webp", "image/webp"},
                                                             {"heic", "image/heic"},
                                                             {"txt", "text/plain"},
                                                             {"html", "text/html"},
                                                             {"json", "application/json"},
                                                             {"xml", "application/xml"},
                                                             {"pdf", "application/pdf"},
                                                             {"zip", "application/zip"},
                                                             {"mp4", "video/mp4"},
                                                             {"mp3", "audio/mpeg"},
                                                             {"amr", "audio/amr"},
                                                             {"plist", "application/x-plist"}};
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: in "/a.b/file" the dot is at 2 and the
    // slash at 4, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    // The table keys are lowercase, so "A.JPG" is looked up as "jpg". A trailing dot gives an
    // empty extension, which matches no key.
    auto it = types.find(netsupport::lowercase(path.substr(dot + 1)));
    return it == types.end() ? "application/octet-stream" : it->second;
}
