#pragma once
// PLXUploadFirework: sends one multipart form part by POST (with the parameters as plain fields beside
// it). Each part operation replaces the part of the previous one. Like downloads, its result skips the
// response validation.
//
// Threading: as PLXFirework.
#include <functional>
#include <istream>
#include <memory>

#include "AFMultipartFormData.h"
#include "NSProgress.h"
#include "PLXFirework.h"

class PLXUploadFirework : public PLXFirework {
public:
    using ConstructingBlock = std::function<void(AFMultipartFormData&)>;

    static std::shared_ptr<PLXUploadFirework> create(std::string uploadUrl, Value parameters = Value()) {
        return std::make_shared<PLXUploadFirework>(std::move(uploadUrl), std::move(parameters));
    }
    PLXUploadFirework(std::string uploadUrl, Value parameters);

    void uploadWithFileURL(const std::string& fileURL, const std::string& name);
    void uploadWithFileURL(const std::string& fileURL, const std::string& name, const std::string& fileName,
                           const std::string& mimeType);
    // The stream must stay alive until the request has been sent.
    void uploadWithInputStream(std::shared_ptr<std::istream> stream, const std::string& name,
                               const std::string& fileName, std::int64_t length, const std::string& mimeType);
    void uploadWithFileData(const Bytes& data, const std::string& name, const std::string& fileName,
                            const std::string& mimeType);
    void uploadWithFormData(const Bytes& data, const std::string& name);
    void uploadWithHeaders(const HTTPHeaderFields& headers, const Bytes& body);
    void clearRetainCycle() override;

    const std::string& uploadUrlStr() const { return uploadUrlStr_; }
    ConstructingBlock mutipartFormDataConstructingBlock() const;
    NSProgress uploadProgress() const;
    void setUploadProgress(const NSProgress& progress);

private:
    void setConstructingBlock(ConstructingBlock block);

    std::string uploadUrlStr_;
    mutable std::mutex blockMutex_;
    ConstructingBlock mutipartFormDataConstructingBlock_;
    NSProgress uploadProgress_;
};
