/*
 * Turns each upload call into a closure held in a single slot; nothing touches the form until that
 * closure is called with an AFMultipartFormData. The slot and the progress value share blockMutex_
 * and are handed out as copies, so a caller runs its copy without holding the lock.
 */
#include "PLXUploadFirework.h"

#include "PLXLog.h"

// The base is initialised before the member, so uploadUrl is still whole when the base receives it
// and is moved from only afterwards.
PLXUploadFirework::PLXUploadFirework(std::string uploadUrl, Value parameters)
    : PLXFirework(uploadUrl, std::move(parameters), PLXRequestMethodPOST),
      uploadUrlStr_(std::move(uploadUrl)) {}

void PLXUploadFirework::setConstructingBlock(ConstructingBlock block) {
    std::lock_guard<std::mutex> lock(blockMutex_);
    mutipartFormDataConstructingBlock_ = std::move(block);
}

PLXUploadFirework::ConstructingBlock PLXUploadFirework::mutipartFormDataConstructingBlock() const {
    std::lock_guard<std::mutex> lock(blockMutex_);
    return mutipartFormDataConstructingBlock_;
}

void PLXUploadFirework::uploadWithFileURL(const std::string& fileURL, const std::string& name) {
    setConstructingBlock([fileURL, name](AFMultipartFormData& form) {
        NSError error;
        // ConstructingBlock returns void, so a file that cannot be appended is reported through
        // the log alone.
        if (!form.appendPartWithFileURL(fileURL, name, &error)) {
            PLX_LOG("PLXNetWork upload failed :" + error.localizedFailureReason());
        }
    });
}

void PLXUploadFirework::uploadWithFileURL(const std::string& fileURL, const std::string& name,
                                          const std::string& fileName, const std::string& mimeType) {
    setConstructingBlock([fileURL, name, fileName, mimeType](AFMultipartFormData& form) {
        NSError error;
        if (!form.appendPartWithFileURL(fileURL, name, fileName, mimeType, &error)) {
            PLX_LOG("PLXNetWork upload failed :" + error.localizedFailureReason());
        }
    });
}

void PLXUploadFirework::uploadWithInputStream(std::shared_ptr<std::istream> stream, const std::string& name,
                                              const std::string& fileName, std::int64_t length,
                                              const std::string& mimeType) {
    // The captured shared_ptr keeps the stream alive as long as any copy of the closure exists. A
    // null stream adds no part.
    setConstructingBlock([stream, name, fileName, length, mimeType](AFMultipartFormData& form) {
        if (stream) form.appendPartWithInputStream(*stream, name, fileName, length, mimeType);
    });
}

void PLXUploadFirework::uploadWithFileData(const Bytes& data, const std::string& name,
                                           const std::string& fileName, const std::string& mimeType) {
    // The bytes are captured by value, so the caller may change or free its buffer once this
    // returns.
    setConstructingBlock([data, name, fileName, mimeType](AFMultipartFormData& form) {
        form.appendPartWithFileData(data, name, fileName, mimeType);
    });
}

void PLXUploadFirework::uploadWithFormData(const Bytes& data, const std::string& name) {
    setConstructingBlock(
        [data, name](AFMultipartFormData& form) { form.appendPartWithFormData(data, name); });
}

void PLXUploadFirework::uploadWithHeaders(const HTTPHeaderFields& headers, const Bytes& body) {
    setConstructingBlock(
        [headers, body](AFMultipartFormData& form) { form.appendPartWithHeaders(headers, body); });
}

void PLXUploadFirework::clearRetainCycle() {
    PLXFirework::clearRetainCycle();
    // Dropping the closure also releases the bytes or stream it captured; from here the getter
    // returns an empty function.
    setConstructingBlock(nullptr);
}

NSProgress PLXUploadFirework::uploadProgress() const {
    std::lock_guard<std::mutex> lock(blockMutex_);
    return uploadProgress_;
}

void PLXUploadFirework::setUploadProgress(const NSProgress& progress) {
    std::lock_guard<std::mutex> lock(blockMutex_);
    uploadProgress_ = progress;
}
