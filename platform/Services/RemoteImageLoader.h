#pragma once
// The remote-image loader: fetches an image by URL (cache first, then the network), and loads URLs
// into image views and buttons with a placeholder shown meanwhile. Completions always run on the main
// queue, never inside the call, with the image or nullptr (a bad URL, a failed download, bytes that are
// no image). Requests for a URL already being downloaded wait for that one download. When a view is
// given a new URL before the old one arrived, only the newest result is shown. `cancelAll` stops every
// download under way; whoever waited for one gets no image.
//
// Threading: main thread only (the download runs on the HTTP client's I/O thread).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"

class AFHTTPSessionManager;
class RemoteImageCache;
class NSURLSessionDataTask;

class RemoteImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<UIImage> image)>;

    static RemoteImageLoader& sharedLoader();
    // A loader on its own cache (the shared loader uses the shared cache).
    explicit RemoteImageLoader(RemoteImageCache& cache);
    ~RemoteImageLoader();

    // From the cache, else downloaded and stored in the cache.
    void downloadImageWithURL(const std::string& url, Completion completion);
    // Stops every download under way; each waiting completion then runs (on the main queue) with nullptr
    // and nothing of those downloads is cached.
    void cancelAll();
    RemoteImageCache& imageCache() { return cache_; }
    // Downloads under way (tests, and the tour waiting for a screen to settle).
    std::size_t runningDownloads() const { return waiting_.size(); }

private:
    void finish(const std::string& url, const std::shared_ptr<UIImage>& image);
    std::shared_ptr<AFHTTPSessionManager> manager();

    RemoteImageCache& cache_;
    std::shared_ptr<AFHTTPSessionManager> manager_;
    std::map<std::string, std::vector<Completion>> waiting_;
    std::map<std::string, std::shared_ptr<NSURLSessionDataTask>> tasks_;
};

// Loads `url` into the image view: the placeholder at once, the image when it comes (a failure keeps the
// placeholder), then the completion (may be null) with the image or nullptr.
void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder = nullptr,
                     RemoteImageLoader::Completion completion = nullptr);
// The same for a button's image (or background image) in a state.
void setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, UIControlState state,
                     std::shared_ptr<UIImage> placeholder = nullptr,
                     RemoteImageLoader::Completion completion = nullptr);
void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url,
                               UIControlState state, std::shared_ptr<UIImage> placeholder = nullptr,
                               RemoteImageLoader::Completion completion = nullptr);
