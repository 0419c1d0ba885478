#pragma once
// PLXDownloadFirework: downloads a URL into a file, resumably, through the framework's session manager
// (resume data by default, or a Range request when isProvideETagOrLastModified is false). Its result skips
// the response validation: a transport error (or a download that could not reach its destination) calls the
// failure block, anything else the success block, with responseJSONObject holding the file path. Downloads
// never enter the response caches.
//
// Threading: as PLXFirework.
#include "NSProgress.h"
#include "PLXFirework.h"

class PLXDownloadFirework : public PLXFirework {
public:
    static std::shared_ptr<PLXDownloadFirework> create(std::string downloadUrl, std::string destinationPath,
                                                       Value parameters = Value()) {
        return std::make_shared<PLXDownloadFirework>(std::move(downloadUrl), std::move(parameters),
                                                     std::move(destinationPath));
    }
    PLXDownloadFirework(std::string downloadUrl, Value parameters, std::string destinationPath);

    void resume() override;
    void suspend() override;

    const std::string& downloadUrlStr() const { return downloadUrlStr_; }
    const std::string& destinationPath() const { return destinationPath_; }
    bool isProvideETagOrLastModified() const { return isProvideETagOrLastModified_; }
    void setIsProvideETagOrLastModified(bool provided) { isProvideETagOrLastModified_ = provided; }
    NSProgress downloadProgress() const;
    void setDownloadProgress(const NSProgress& progress);
    // Where the manager recorded this URL's content; none when nothing was recorded.
    std::optional<std::string> downloadedContentPath();

protected:
    std::shared_ptr<NSURLSessionTask> currentTask() const override;

private:
    std::string downloadUrlStr_;
    std::string destinationPath_;
    bool isProvideETagOrLastModified_ = true;
    mutable std::mutex progressMutex_;
    NSProgress downloadProgress_;
};
