// The remote-image cache and loader: memory and disk, file names by hash, downloads from a loopback
// server with a placeholder meanwhile and nothing but the newest answer shown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "ServicesTestSupport.h"
#include "UIGraphics.h"

namespace {

// Tests RemoteImageCache alone, then behind RemoteImageLoader and setImageWithURL, with downloads
// served by a small HTTP server in the same process. pngOf makes the PNG bodies that TinyServer
// sends from its own thread, while completions reach the test on the main run loop. A test
// therefore starts its requests, pumps RunLoop::main() until a condition holds or a timeout
// passes, and only then checks. The server's hit count tells a download from a cache hit. Widths
// are checked in pixels, two to a point, so a 5-point picture reads back as 10.
Bytes pngOf(const std::shared_ptr<UIColor>& color, CGSize size) {
    return UIImagePNGRepresentation(UIImage::imageWithColor(color, size));
}

// A one-thread HTTP server on a loopback port: fixed bodies by path, 404 otherwise; counts requests.
class TinyServer {
public:
    // The port is left at 0 by the zeroed address, so the kernel picks a free one and getsockname
    // reads it back for url(). Listening starts before the thread does, so a client that connects
    // early waits in the backlog instead of being refused.
    explicit TinyServer(std::map<std::string, Bytes> bodies) : bodies_(std::move(bodies)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The flag is set first, so a serve() that is busy with a client leaves its loop afterwards.
    // The shutdown makes a blocked accept return an error on Linux, which ends the loop as well.
    // The join is needed because destroying a std::thread that is still joinable terminates the
    // process.
    ~TinyServer() {
        stopping_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int hits() const { return hits_; }

private:
    // Handles one client at a time, from accept to close, so requests are answered in the order
    // they were accepted.
    void serve() {
        while (!stopping_) {
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until the client closes.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // Counted before the reply goes out, so a client that already has its answer is
            // included in hits().
            ++hits_;
            // Takes the text between the first two spaces. In "GET /red.png HTTP/1.1" the first
            // space is at 3, so start is 4, the next space is at 12, and the 8 characters between
            // are "/red.png".
            auto start = request.find(' ') + 1;
            std::string path = request.substr(start, request.find(' ', start) - start);
            auto it = bodies_.find(path);
            std::string head =
                it == bodies_.end()
                    ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                    : "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          std::to_string(it->second.size()) + "\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a write to a client that has gone, such as a cancelled download,
            // into an error return instead of a SIGPIPE that would end the test process.
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            if (it != bodies_.end()) send(client, it->second.data(), it->second.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    std::map<std::string, Bytes> bodies_;
    int fd_ = -1;
    int port_ = 0;
    // Both atomics are shared between the test's thread and the server's thread without a lock.
    std::atomic<bool> stopping_{false};
    std::atomic<int> hits_{0};
    std::thread thread_;
};

using RemoteImageCacheTest = TemporaryContainerTest;

TEST_F(RemoteImageCacheTest, DiskFilesAreNamedByTheHashNeverByTheURL) {
    RemoteImageCache cache;
    EXPECT_EQ(cache.directory(), AppContainer::cachesPath() + "/RemoteImageCache");
    // The slashes and the ".." would lead out of the cache directory if the key were used as a
    // path.
    const std::string hostile = "http://example.com/../../etc/passwd?x=/a/b";
    auto image = UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(4, 4));
    cache.storeImage(image, hostile);
    std::string path = cache.cachePathForKey(hostile);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(cache.directory()));
    EXPECT_EQ(std::filesystem::path(path).filename().string().size(), 32u);  // lower-case hex MD5
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(cache.getDiskCount(), 1u);

    // Compares pointers: memory hands back the very object that was stored, not a decoded copy.
    EXPECT_EQ(cache.imageFromMemoryCacheForKey(hostile), image);
    cache.clearMemory();
    EXPECT_EQ(cache.imageFromMemoryCacheForKey(hostile), nullptr);
    // With memory emptied, this lookup can only succeed by reading the file.
    auto fromDisk = cache.imageFromCacheForKey(hostile);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->CGImage()->width(), 8);
    EXPECT_TRUE(cache.imageFromMemoryCacheForKey(hostile));  // read back into memory

    // Removal has to clear both levels, since a copy left in either would still satisfy
    // imageFromCacheForKey.
    cache.removeImageForKey(hostile);
    EXPECT_FALSE(cache.diskImageExistsWithKey(hostile));
    EXPECT_EQ(cache.imageFromCacheForKey(hostile), nullptr);
}

TEST_F(RemoteImageCacheTest, MemoryKeepsTheMostRecentlyUsed) {
    // Room for two images. Reading "a" after "b" was stored makes "b" the least recently used, so
    // storing "c" pushes out "b" and leaves "a" and "c".
    RemoteImageCache cache(root_ + "/images", 2);
    auto image = UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(1, 1));
    cache.storeImage(image, "a", false);
    cache.storeImage(image, "b", false);
    cache.imageFromMemoryCacheForKey("a");
    cache.storeImage(image, "c", false);
    EXPECT_TRUE(cache.imageFromMemoryCacheForKey("a"));
    EXPECT_FALSE(cache.imageFromMemoryCacheForKey("b"));
    EXPECT_TRUE(cache.imageFromMemoryCacheForKey("c"));
    EXPECT_FALSE(cache.diskImageExistsWithKey("a"));  // memory only
}

TEST_F(RemoteImageCacheTest, LoaderDownloadsOnceCachesAndCallsBackOnMain) {
    TinyServer server(
        {{"/red.png", pngOf(UIColor::redColor(), CGSizeMake(5, 5))}, {"/junk.png", Bytes{1, 2, 3}}});
    RemoteImageCache cache(root_ + "/images");
    // Locals are destroyed in reverse order, so the loader goes before the cache it was given, and
    // the server goes last.
    RemoteImageLoader loader(cache);

    std::vector<std::shared_ptr<UIImage>> results;
    int calls = 0;
    // Both requests are made before the run loop turns, so the second finds the first still
    // pending.
    for (int i = 0; i < 2; ++i)
        loader.downloadImageWithURL(server.url("/red.png"), [&](auto image) {
            EXPECT_TRUE(DispatchQueue::isMainThread());
            results.push_back(image);
            ++calls;
        });
    EXPECT_EQ(calls, 0);  // never inside the call
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls == 2; }, 10));
    EXPECT_EQ(server.hits(), 1);  // the second request joined the first download
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->CGImage()->width(), 10);
    EXPECT_TRUE(cache.diskImageExistsWithKey(server.url("/red.png")));

    // From the cache now: no further request.
    bool cached = false;
    // Only a non-null image sets the flag, so a failed load would run into the timeout instead of
    // passing.
    loader.downloadImageWithURL(server.url("/red.png"), [&](auto image) { cached = image != nullptr; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return cached; }, 5));
    EXPECT_EQ(server.hits(), 1);

    // Failures give nullptr: a 404, bytes that are no image, a text that is no URL.
    int failures = 0;
    for (const std::string& url :
         {server.url("/missing.png"), server.url("/junk.png"), std::string("not a url")})
        loader.downloadImageWithURL(url, [&](auto image) { failures += image == nullptr; });
    // The callbacks hold references to locals, so the test waits for all three before it returns.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return failures == 3; }, 10));
    // The server answered 200 for these bytes, so it is the failed decoding that keeps them off
    // the disk.
    EXPECT_FALSE(cache.diskImageExistsWithKey(server.url("/junk.png")));
}

TEST_F(RemoteImageCacheTest, CancelAllLeavesTheWaitersWithoutAnImageAndCachesNothing) {
    TinyServer server({{"/red.png", pngOf(UIColor::redColor(), CGSizeMake(5, 5))}});
    RemoteImageCache cache(root_ + "/images");
    RemoteImageLoader loader(cache);
    int calls = 0, images = 0;
    for (int i = 0; i < 2; ++i)
        loader.downloadImageWithURL(server.url("/red.png"), [&](auto image) {
            ++calls;
            images += image != nullptr;
        });
    // Cancelling does not drop the waiters: each still gets its one callback, with nullptr, on a
    // later turn of the run loop.
    loader.cancelAll();
    EXPECT_EQ(calls, 0);  // never inside the call
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls == 2; }, 10));
    // The wait above stops as soon as the count reaches 2, so this extra pumping gives a surplus
    // callback the chance to show up.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(images, 0);
    EXPECT_EQ(loader.runningDownloads(), 0u);
    EXPECT_FALSE(cache.imageFromCacheForKey(server.url("/red.png")));

    // A later request downloads afresh.
    bool arrived = false;
    loader.downloadImageWithURL(server.url("/red.png"), [&](auto image) { arrived = image != nullptr; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return arrived; }, 10));
}

TEST_F(RemoteImageCacheTest, ImageViewShowsThePlaceholderThenTheNewestImage) {
    TinyServer server({{"/a.png", pngOf(UIColor::redColor(), CGSizeMake(3, 3))},
                       {"/b.png", pngOf(UIColor::blueColor(), CGSizeMake(6, 6))}});
    // The shared cache outlives each test, so its memory is emptied before use.
    RemoteImageCache::sharedImageCache().clearMemory();
    auto placeholder = UIImage::imageWithColor(UIColor::grayColor(), CGSizeMake(1, 1));
    auto imageView = UIImageView::create();
    int completions = 0;
    setImageWithURL(imageView, server.url("/a.png"), placeholder, [&](auto) { ++completions; });
    EXPECT_EQ(imageView->image(), placeholder);
    std::shared_ptr<UIImage> shown;
    setImageWithURL(imageView, server.url("/b.png"), placeholder, [&](auto image) { shown = image; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return shown != nullptr; }, 10));
    // The answer for a.png may come after b.png's. Waiting until no download runs, then draining
    // the queue, gives the late answer its chance to replace the picture wrongly; without this the
    // checks below could pass too early.
    RunLoop::main().runUntil([&] { return RemoteImageLoader::sharedLoader().runningDownloads() == 0; }, 5);
    drain();
    EXPECT_EQ(imageView->image(), shown);
    // b.png is 6 points wide, hence 12 pixels; a.png would give 6.
    EXPECT_EQ(imageView->image()->CGImage()->width(), 12);
    EXPECT_EQ(completions, 0);  // the older request's answer was dropped

    // A failed load keeps the placeholder and reports nullptr.
    bool done = false;
    // Starts as a non-null image, so the nullptr found later must have come from the callback.
    std::shared_ptr<UIImage> failed = placeholder;
    setImageWithURL(imageView, server.url("/none.png"), placeholder, [&](auto image) {
        failed = image;
        done = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(imageView->image(), placeholder);
}

}  // namespace
