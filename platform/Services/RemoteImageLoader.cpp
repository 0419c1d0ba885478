#include "RemoteImageLoader.h"

#include <atomic>

#include "AFHTTPResponseSerializer.h"
#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "NSURLSessionTask.h"
#include "RemoteImageCache.h"

namespace {

bool looksLikeURL(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The newest request of each view: an older answer arriving later must not replace a newer image.
std::map<std::weak_ptr<UIView>, std::uint64_t, std::owner_less<>>& latestRequests() {
    static std::map<std::weak_ptr<UIView>, std::uint64_t, std::owner_less<>> requests;
    return requests;
}

std::uint64_t beginRequest(const std::shared_ptr<UIView>& view) {
    static std::uint64_t next = 0;
    auto& requests = latestRequests();
    std::erase_if(requests, [](const auto& entry) { return entry.first.expired(); });
    requests[view] = ++next;
    return next;
}

bool isLatest(const std::shared_ptr<UIView>& view, std::uint64_t request) {
    auto& requests = latestRequests();
    auto it = requests.find(view);
    return it != requests.end() && it->second == request;
}

void load(const std::shared_ptr<UIView>& view, const std::string& url,
          const std::function<void(const std::shared_ptr<UIImage>&)>& apply,
          RemoteImageLoader::Completion completion) {
    std::uint64_t request = beginRequest(view);
    std::weak_ptr<UIView> weak = view;
    RemoteImageLoader::sharedLoader().downloadImageWithURL(url,
                                                           [weak, request, apply, completion](auto image) {
                                                               auto view = weak.lock();
                                                               if (!view || !isLatest(view, request)) return;
                                                               if (image) {
                                                                   apply(image);
                                                                   view->setNeedsLayout();
                                                               }
                                                               if (completion) completion(image);
                                                           });
}

}  // namespace

RemoteImageLoader& RemoteImageLoader::sharedLoader() {
    static RemoteImageLoader loader(RemoteImageCache::sharedImageCache());
    return loader;
}

RemoteImageLoader::RemoteImageLoader(RemoteImageCache& cache) : cache_(cache) {}

RemoteImageLoader::~RemoteImageLoader() = default;

std::shared_ptr<AFHTTPSessionManager> RemoteImageLoader::manager() {
    if (!manager_) {
        manager_ = AFHTTPSessionManager::manager();
        auto serializer = AFImageResponseSerializer::serializer();
        // Servers label pictures loosely (octet-stream, none); the bytes decide whether it is an image.
        serializer->setAcceptableContentTypes(std::nullopt);
        manager_->setResponseSerializer(serializer);
    }
    return manager_;
}

void RemoteImageLoader::downloadImageWithURL(const std::string& url, Completion completion) {
    auto main = DispatchQueue::main();
    if (auto cached = cache_.imageFromCacheForKey(url)) {
        main->async([completion, cached] {
            if (completion) completion(cached);
        });
        return;
    }
    if (!looksLikeURL(url)) {
        main->async([completion] {
            if (completion) completion(nullptr);
        });
        return;
    }
    auto& waiters = waiting_[url];
    waiters.push_back(std::move(completion));
    if (waiters.size() > 1) return;  // joins the download under way

    auto task = manager()->GET(
        url, Value(),
        [this, url](const auto&, const Value& responseObject) {
            if (!waiting_.count(url)) return;  // cancelled meanwhile
            const Bytes& bytes = responseObject.bytes();
            auto image = bytes.empty() ? nullptr : UIImage::imageWithData(bytes, 2);
            if (image) cache_.storeImage(image, bytes, url, true);
            finish(url, image);
        },
        [this, url](const auto&, const NSError&) { finish(url, nullptr); });
    if (task) tasks_[url] = task;
}

void RemoteImageLoader::cancelAll() {
    auto waiting = std::move(waiting_);
    auto tasks = std::move(tasks_);
    waiting_.clear();
    tasks_.clear();
    for (auto& [url, task] : tasks)
        if (task) task->cancel();
    for (auto& entry : waiting) {
        for (auto& completion : entry.second) {
            if (!completion) continue;
            DispatchQueue::main()->async([completion] { completion(nullptr); });
        }
    }
}

void RemoteImageLoader::finish(const std::string& url, const std::shared_ptr<UIImage>& image) {
    auto it = waiting_.find(url);
    if (it == waiting_.end()) return;
    auto completions = std::move(it->second);
    waiting_.erase(it);
    tasks_.erase(url);
    for (auto& completion : completions)
        if (completion) completion(image);
}

void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, RemoteImageLoader::Completion completion) {
    if (!imageView) return;
    imageView->setImage(std::move(placeholder));
    UIImageView* raw = imageView.get();
    load(
        imageView, url, [raw](const std::shared_ptr<UIImage>& image) { raw->setImage(image); },
        std::move(completion));
}

void setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, UIControlState state,
                     std::shared_ptr<UIImage> placeholder, RemoteImageLoader::Completion completion) {
    if (!button) return;
    button->setImage(std::move(placeholder), state);
    UIButton* raw = button.get();
    load(
        button, url, [raw, state](const std::shared_ptr<UIImage>& image) { raw->setImage(image, state); },
        std::move(completion));
}

void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url,
                               UIControlState state, std::shared_ptr<UIImage> placeholder,
                               RemoteImageLoader::Completion completion) {
    if (!button) return;
    button->setBackgroundImage(std::move(placeholder), state);
    UIButton* raw = button.get();
    load(
        button, url,
        [raw, state](const std::shared_ptr<UIImage>& image) { raw->setBackgroundImage(image, state); },
        std::move(completion));
}
