#pragma once
// The cache of remote images: a memory cache (the most recently used images, by count) in front of a
// disk cache under the app's caches folder. Keys are the images' URL texts; a disk file is named by the
// MD5 of its key, never by the key itself, so that no URL text can choose or escape a path. The image
// bytes are kept as they came (PNG or JPEG); images stored without bytes are written as PNG.
//
// Threading: safe from any thread (one lock around the memory cache; disk files are written atomically).
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "UIImage.h"
#include "Value.h"

class RemoteImageCache {
public:
    // The app's cache, in "<caches>/RemoteImageCache" of the current app container.
    static RemoteImageCache& sharedImageCache();
    // A cache in a folder of its own (empty: follow the app container, as the shared one does).
    explicit RemoteImageCache(std::string directory = {}, std::size_t memoryCountLimit = 100);

    // Memory and disk. `data` are the original bytes when known (kept on disk as they are).
    void storeImage(const std::shared_ptr<UIImage>& image, const std::string& key, bool toDisk = true);
    void storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data, const std::string& key,
                    bool toDisk = true);

    std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key);
    // Reads the disk file (and keeps the image in memory); nullptr when missing or unreadable.
    std::shared_ptr<UIImage> imageFromDiskCacheForKey(const std::string& key);
    // Memory first, then disk.
    std::shared_ptr<UIImage> imageFromCacheForKey(const std::string& key);
    bool diskImageExistsWithKey(const std::string& key) const;

    void removeImageForKey(const std::string& key);
    void clearMemory();
    void clearDisk();
    // Bytes on disk and number of files.
    std::uint64_t getSize() const;
    std::size_t getDiskCount() const;

    std::string directory() const;
    // The disk file of a key: the folder, "/" and the lower-case hex MD5 of the key.
    std::string cachePathForKey(const std::string& key) const;

private:
    void remember(const std::string& key, const std::shared_ptr<UIImage>& image);

    std::string directory_;
    std::size_t memoryCountLimit_;
    mutable std::mutex mutex_;
    std::list<std::string> recent_;  // most recent first
    std::map<std::string, std::pair<std::shared_ptr<UIImage>, std::list<std::string>::iterator>> memory_;
};
