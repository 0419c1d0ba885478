#include "RemoteImageCache.h"

#include "Crypto.h"
#include "NSFileManager.h"

RemoteImageCache& RemoteImageCache::sharedImageCache() {
    static RemoteImageCache cache;
    return cache;
}

RemoteImageCache::RemoteImageCache(std::string directory, std::size_t memoryCountLimit)
    : directory_(std::move(directory)), memoryCountLimit_(memoryCountLimit == 0 ? 1 : memoryCountLimit) {}

std::string RemoteImageCache::directory() const {
    // Read anew each time: tests (and a sign-in with another home) may move the container.
    return directory_.empty() ? AppContainer::cachesPath() + "/RemoteImageCache" : directory_;
}

std::string RemoteImageCache::cachePathForKey(const std::string& key) const {
    return directory() + "/" + md5Hex(key);
}

void RemoteImageCache::remember(const std::string& key, const std::shared_ptr<UIImage>& image) {
    std::lock_guard lock(mutex_);
    if (auto it = memory_.find(key); it != memory_.end()) {
        recent_.erase(it->second.second);
        memory_.erase(it);
    }
    recent_.push_front(key);
    memory_[key] = {image, recent_.begin()};
    while (memory_.size() > memoryCountLimit_) {
        memory_.erase(recent_.back());
        recent_.pop_back();
    }
}

void RemoteImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string& key,
                                  bool toDisk) {
    storeImage(image, Bytes{}, key, toDisk);
}

void RemoteImageCache::storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data,
                                  const std::string& key, bool toDisk) {
    if (!image || key.empty()) return;
    remember(key, image);
    if (!toDisk) return;
    Bytes bytes = data.empty() ? UIImagePNGRepresentation(image) : data;
    if (bytes.empty()) return;
    auto& files = NSFileManager::defaultManager();
    std::string folder = directory();
    files.createDirectoryAtPath(folder);
    files.writeAtomically(cachePathForKey(key), bytes);
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromMemoryCacheForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = memory_.find(key);
    if (it == memory_.end()) return nullptr;
    recent_.splice(recent_.begin(), recent_, it->second.second);
    return it->second.first;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromDiskCacheForKey(const std::string& key) {
    if (key.empty()) return nullptr;
    auto bytes = NSFileManager::defaultManager().contentsAtPath(cachePathForKey(key));
    if (!bytes) return nullptr;
    // Remote images are shown at the screen's scale, as the platform's loader does.
    auto image = UIImage::imageWithData(*bytes, 2);
    if (image) remember(key, image);
    return image;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromCacheForKey(const std::string& key) {
    if (auto image = imageFromMemoryCacheForKey(key)) return image;
    return imageFromDiskCacheForKey(key);
}

bool RemoteImageCache::diskImageExistsWithKey(const std::string& key) const {
    return !key.empty() && NSFileManager::defaultManager().fileExistsAtPath(cachePathForKey(key));
}

void RemoteImageCache::removeImageForKey(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = memory_.find(key); it != memory_.end()) {
            recent_.erase(it->second.second);
            memory_.erase(it);
        }
    }
    NSFileManager::defaultManager().removeItemAtPath(cachePathForKey(key));
}

void RemoteImageCache::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    recent_.clear();
}

void RemoteImageCache::clearDisk() {
    auto& files = NSFileManager::defaultManager();
    std::string folder = directory();
    files.removeItemAtPath(folder);
    files.createDirectoryAtPath(folder);
}

std::uint64_t RemoteImageCache::getSize() const {
    return NSFileManager::defaultManager().sizeAtPath(directory());
}

std::size_t RemoteImageCache::getDiskCount() const {
    return NSFileManager::defaultManager().contentsOfDirectoryAtPath(directory()).size();
}
