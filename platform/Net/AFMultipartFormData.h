#pragma once
// AFMultipartFormData: builds a multipart/form-data body part by part — files, bytes, streams, plain
// fields and parts with headers of their own. The request serializer hands one to the caller's body
// block and then puts the finished body and its Content-Type (with the boundary) on the request.
//
// Used on one thread at a time (the thread building the request).
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "NSURLError.h"
#include "NSURLRequest.h"

class AFMultipartFormData {
public:
    AFMultipartFormData();

    // A file part; file name = the last path component, MIME type from the extension. `fileURL` is a
    // path or a "file://" URL. False (with the error) when the file cannot be read; the part is left out.
    bool appendPartWithFileURL(const std::string& fileURL, const std::string& name, NSError* error = nullptr);
    bool appendPartWithFileURL(const std::string& fileURL, const std::string& name,
                               const std::string& fileName, const std::string& mimeType,
                               NSError* error = nullptr);
    // `length` bytes read from the stream (fewer when it ends early).
    void appendPartWithInputStream(std::istream& inputStream, const std::string& name,
                                   const std::string& fileName, std::int64_t length,
                                   const std::string& mimeType);
    void appendPartWithFileData(const Bytes& data, const std::string& name, const std::string& fileName,
                                const std::string& mimeType);
    // A plain field whose value is the bytes.
    void appendPartWithFormData(const Bytes& data, const std::string& name);
    void appendPartWithFormData(const std::string& value, const std::string& name);
    // A part with the given headers ("Content-Disposition" etc.) and body.
    void appendPartWithHeaders(const HTTPHeaderFields& headers, const Bytes& body);

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const;  // "multipart/form-data; boundary=..."
    std::size_t partCount() const { return parts_; }
    // The whole body, closing boundary included.
    Bytes body() const;

    // "image/jpeg" for "a.jpg" …; "application/octet-stream" when unknown.
    static std::string MIMETypeForPath(const std::string& path);

private:
    std::string boundary_;
    Bytes body_;
    std::size_t parts_ = 0;
};
