/*
 * Serves a photo library out of plain folders on disk: sub-folders of the library path are albums,
 * and assets are built afresh from directory listings on each request. Library calls queue their
 * work on the main queue, check the authorization there, seed the folder if it is missing, and
 * then list, look up or write. Saving a picture records its orientation in a JSON index under
 * "album/file"; `makeAsset` reads it back and the thumbnails are drawn with it. Lookup by URL
 * hashes the names of the files on disk until one matches the id.
 */
#include "ALAssetsLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Crypto.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSFileManager.h"
#include "UIGraphics.h"

namespace {
// One status for the whole process, shared by all library objects. Being atomic, it can be set and
// read from different threads without a lock.
std::atomic<int> gAuthorization{ALAuthorizationStatusAuthorized};

// Sits in the library root beside the album folders; its leading dot makes `albumNames` pass over
// it.
const char* const kIndexFile = ".library.json";

std::string lower(std::string text) {
    // The parameter is `unsigned char` because `std::tolower` has undefined behaviour for negative
    // values, which a plain `char` can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Takes what follows the last dot, in lower case: "a.b.JPG" gives "jpg", while "photo" and
// "photo." both give "".
std::string extensionOf(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lower(name.substr(dot + 1));
}

bool isPhotoFile(const std::string& name) {
    auto ext = extensionOf(name);
    // The extension alone is not enough, since a hidden file named ".png" has the extension "png"
    // too. An empty name fails through its empty extension.
    return name[0] != '.' && (ext == "png" || ext == "jpg" || ext == "jpeg");
}

bool isVideoFile(const std::string& name) {
    auto ext = extensionOf(name);
    return name[0] != '.' && (ext == "mov" || ext == "mp4");
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Hashes the names and not the content: renaming the album or file changes the id, while replacing
// the picture under the same name keeps it. Upper case must match what `idOfURL` returns, which
// makes lookup indifferent to the case of the id in the URL.
std::string assetIdOf(const std::string& album, const std::string& file) {
    return upper(md5Hex(album + "/" + file));
}

std::string assetURLOf(const std::string& album, const std::string& file) {
    std::string ext = upper(extensionOf(file));
    // Only the URL text is folded to "JPG". The digest still uses the real file name, so "a.jpeg"
    // and "a.jpg" keep different ids.
    if (ext == "JPEG") ext = "JPG";
    return "assets-library://asset/asset." + ext + "?id=" + assetIdOf(album, file) + "&ext=" + ext;
}

// The id parameter of an asset URL, "" when there is none.
std::string idOfURL(const std::string& url) {
    auto query = url.find('?');
    if (query == std::string::npos) return "";
    std::string rest = url.substr(query + 1);
    std::size_t start = 0;
    // Walks the pairs between "&" signs. For "ext=PNG&id=ab12" the first pass sees "ext=PNG",
    // `start` moves to 8, and the second pass returns "AB12". After a trailing "&", `start` equals
    // the size, which `substr` accepts and answers with an empty pair.
    while (start <= rest.size()) {
        auto end = rest.find('&', start);
        std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (pair.rfind("id=", 0) == 0) return upper(pair.substr(3));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

NSError accessDenied() {
    return NSError::make(ALAssetsLibraryErrorDomain, ALAssetsLibraryAccessUserDeniedError,
                         "User denied access");
}

bool accessAllowed() {
    int status = gAuthorization.load();
    // Not determined passes like authorized, and no question is put to the user here; restricted
    // and denied refuse.
    return status == ALAuthorizationStatusAuthorized || status == ALAuthorizationStatusNotDetermined;
}

// --- the index of orientations ----------------------------------------------------------------
std::string indexPath() {
    return stringByAppendingPathComponent(ALAssetsLibrary::libraryPath(), kIndexFile);
}

// A missing, unparsable or non-dictionary index reads as an empty dictionary, so callers have no
// failure to handle: orientations are then simply unknown, and the next save starts a new index.
Value readIndex() {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(indexPath());
    if (!bytes) return Value::emptyDictionary();
    auto value =
        Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return value && value->isDictionary() ? *value : Value::emptyDictionary();
}

std::optional<ALAssetOrientation> indexedOrientation(const std::string& relative) {
    const Value index = readIndex();  // keep it alive: `stored` points into it
    const Value* stored = index["orientations"].find(relative);
    if (!stored || !stored->isNumber()) return std::nullopt;
    int n = stored->intValue();
    // The cast below needs one of the eight `UIImageOrientation` values, 0 to 7; a number outside
    // them counts as not stored.
    if (n < 0 || n > 7) return std::nullopt;
    return static_cast<ALAssetOrientation>(n);
}

// The picture of a file, with the orientation of the index (else the file's own).
std::shared_ptr<UIImage> loadPicture(const std::string& path,
                                     const std::optional<ALAssetOrientation>& orientation) {
    auto image = UIImage::imageWithContentsOfFile(path);
    if (!image || !orientation) return image;
    // The same pixels are wrapped in a new image whose orientation replaces the file's own.
    // Nothing is turned yet; that happens when `drawUpright` draws it.
    return UIImage::imageWithCGImage(image->CGImage(), 1, *orientation);
}

// `image` drawn upright into a `width` × `height` pixel bitmap, at `rect`.
CGImageRef drawUpright(const std::shared_ptr<UIImage>& image, int width, int height, const CGRect& rect) {
    // Scale 1 makes one point one pixel, so the sizes passed in are pixel sizes. Not being opaque,
    // the bitmap keeps the transparency of a PNG. The context opened here is closed by the
    // combined get-and-end call below, so an early return between the two would leave it open.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), false, 1);
    image->drawInRect(rect);
    auto result = UIGraphicsGetImageAndEndImageContext();
    return result ? result->CGImage() : nullptr;
}

// --- seeding ------------------------------------------------------------------------------------
Bytes seedPicture(int width, int height, double r, double g, double b) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(c, r, g, b, 1);
    CGContextFillRect(c, CGRectMake(0, 0, width, height));
    CGContextSetRGBFillColor(c, 1, 1, 1, 0.85);
    // The disc is sized by the shorter side so that it fits both portrait and landscape: at 640 ×
    // 480 it is 192 wide with its corner at (128, 96), and the darker band starts at 360.
    double d = std::min(width, height) * 0.4;
    CGContextFillEllipseInRect(c, CGRectMake(width * 0.2, height * 0.2, d, d));
    CGContextSetRGBFillColor(c, r * 0.5, g * 0.5, b * 0.5, 1);
    CGContextFillRect(c, CGRectMake(0, height * 0.75, width, height * 0.25));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // Empty bytes stand for failure; `seedIfNeeded` tests for them before writing.
    return image ? UIImagePNGRepresentation(image) : Bytes{};
}

void seedIfNeeded() {
    auto& files = NSFileManager::defaultManager();
    std::string root = ALAssetsLibrary::libraryPath();
    // The root folder's existence is the only test, so a library whose pictures were all deleted
    // is not filled again, and repeated calls cost one check.
    if (files.fileExistsAtPath(root)) return;
    struct Seed {
        const char* album;
        const char* file;
        int width, height;
        double r, g, b;
    };
    // No picture in the app's own red: a chosen photo's check is drawn in it, and on such a picture it
    // would read as not chosen.
    const Seed seeds[] = {
        {"Camera Roll", "IMG_0001.png", 640, 480, 0.25, 0.67, 0.62},
        {"Camera Roll", "IMG_0002.png", 480, 640, 0.36, 0.62, 0.85},
        {"Camera Roll", "IMG_0003.png", 600, 600, 0.47, 0.75, 0.45},
        {"Quillon", "IMG_0001.png", 800, 450, 0.61, 0.51, 0.84},
        {"Quillon", "IMG_0002.png", 450, 800, 0.97, 0.75, 0.22},
    };
    for (const auto& seed : seeds) {
        std::string folder = stringByAppendingPathComponent(root, seed.album);
        files.createDirectoryAtPath(folder);
        Bytes png = seedPicture(seed.width, seed.height, seed.r, seed.g, seed.b);
        // A failed seed is logged and the loop goes on to the next; the caller is not told.
        if (png.empty() || !files.writeAtomically(stringByAppendingPathComponent(folder, seed.file), png))
            QLOG_WARN("photo library: could not write a seed picture");
    }
}

std::vector<std::string> albumNames() {
    auto& files = NSFileManager::defaultManager();
    std::string root = ALAssetsLibrary::libraryPath();
    std::vector<std::string> albums;
    for (const auto& name : files.contentsOfDirectoryAtPath(root)) {
        bool isDirectory = false;
        if (name.empty() || name[0] == '.') continue;
        // Loose files in the root are not albums, so the entry must exist and be a directory.
        if (files.fileExistsAtPath(stringByAppendingPathComponent(root, name), &isDirectory) && isDirectory)
            albums.push_back(name);
    }
    return albums;
}

std::shared_ptr<ALAsset> makeAsset(const std::string& album, const std::string& file) {
    std::string path = stringByAppendingPathComponent(
        stringByAppendingPathComponent(ALAssetsLibrary::libraryPath(), album), file);
    bool photo = isPhotoFile(file);
    // The key must be the same "album/file" text that `writeImageToSavedPhotosAlbum` stores. The
    // index is read anew for each photo, so an orientation saved a moment ago is seen; videos skip
    // it.
    auto orientation = photo ? indexedOrientation(album + "/" + file) : std::nullopt;
    // The orientation given here is only a default: photos read their own when the index has none.
    auto asset =
        std::make_shared<ALAsset>(path, assetURLOf(album, file), photo ? ALAssetTypePhoto : ALAssetTypeVideo,
                                  orientation.value_or(UIImageOrientation::Up));
    return asset;
}
}  // namespace

// --- ALAssetRepresentation -----------------------------------------------------------------------
ALAssetRepresentation::ALAssetRepresentation(std::string path, std::string url,
                                             ALAssetOrientation orientation)
    : path_(std::move(path)), url_(std::move(url)), orientation_(orientation) {}

std::string ALAssetRepresentation::filename() const {
    auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

long long ALAssetRepresentation::size() const {
    return static_cast<long long>(NSFileManager::defaultManager().sizeAtPath(path_));
}

std::size_t ALAssetRepresentation::getBytes(std::uint8_t* buffer, long long offset, std::size_t length,
                                            NSError* error) const {
    std::ifstream in(path_, std::ios::binary);
    // A negative offset is refused before any seek. `error` is written only on this path, so it
    // keeps its old value after a successful read.
    if (!in || offset < 0 || !in.seekg(offset)) {
        if (error)
            *error = NSError::make(ALAssetsLibraryErrorDomain, ALAssetsLibraryDataUnavailableError,
                                   "The asset data is unavailable");
        return 0;
    }
    // Reaching the end of the file is not a failure: with 100 bytes, offset 90 and length 64, the
    // read stops early and `gcount` gives 10. `buffer` must have room for `length` bytes.
    in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(in.gcount());
}

CGImageRef ALAssetRepresentation::fullResolutionImage() const {
    auto image = UIImage::imageWithContentsOfFile(path_);
    return image ? image->CGImage() : nullptr;
}

// --- ALAsset -------------------------------------------------------------------------------------
ALAsset::ALAsset(std::string path, std::string url, std::string type, ALAssetOrientation orientation)
    : path_(std::move(path)), url_(std::move(url)), type_(std::move(type)), orientation_(orientation) {}

std::shared_ptr<ALAssetRepresentation> ALAsset::defaultRepresentation() const {
    ALAssetOrientation orientation = orientation_;
    // `Up` doubles as "nothing stored", so in that case the photo is loaded to ask for its own
    // orientation. If it cannot be loaded, `Up` stays.
    if (type_ == ALAssetTypePhoto && orientation == UIImageOrientation::Up) {
        // No stored orientation: the file's own (a JPEG's EXIF).
        if (auto image = UIImage::imageWithContentsOfFile(path_)) orientation = image->imageOrientation();
    }
    return std::make_shared<ALAssetRepresentation>(path_, url_, orientation);
}

CGImageRef ALAsset::aspectRatioThumbnail() const {
    if (type_ != ALAssetTypePhoto) return nullptr;
    auto rep = defaultRepresentation();
    auto image = loadPicture(path_, rep->orientation());
    if (!image) return nullptr;
    CGSize size = image->size();
    // The cap of 1.0 prevents enlarging. A 640 × 480 photo gets factor 0.4 and becomes 256 × 192;
    // a 100 × 80 one keeps its size.
    double factor = std::min(1.0, 256.0 / std::max(size.width, size.height));
    // A very narrow picture could round to 0 pixels, so each side is held at 1 or more: 4000 × 5
    // gives 256 × 1.
    int w = std::max(1, static_cast<int>(std::lround(size.width * factor)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * factor)));
    return drawUpright(image, w, h, CGRectMake(0, 0, w, h));
}

CGImageRef ALAsset::thumbnail() const {
    if (type_ != ALAssetTypePhoto) return nullptr;
    auto rep = defaultRepresentation();
    auto image = loadPicture(path_, rep->orientation());
    if (!image) return nullptr;
    CGSize size = image->size();
    const int side = 150;
    // Scales by the shorter side so that the square is covered, then centres the overhang outside
    // the bitmap. For 640 × 480 the factor is 0.3125, giving 200 × 150 drawn at x = -25, which
    // cuts 25 pixels from the left and right. Smaller pictures are enlarged.
    double factor = side / std::min(size.width, size.height);
    double w = size.width * factor, h = size.height * factor;
    return drawUpright(image, side, side, CGRectMake((side - w) / 2, (side - h) / 2, w, h));
}

// --- ALAssetsGroup -------------------------------------------------------------------------------
ALAssetsGroup::ALAssetsGroup(std::string folder, std::string name, ALAssetsGroupType type)
    : folder_(std::move(folder)), name_(std::move(name)), type_(type) {}

std::string ALAssetsGroup::persistentID() const {
    // Derived from the folder name alone, so separate group objects for one album share the same
    // id.
    return upper(md5Hex("album/" + folder_));
}

std::vector<std::shared_ptr<ALAsset>> ALAssetsGroup::assets() const {
    std::vector<std::shared_ptr<ALAsset>> list;
    std::string path = stringByAppendingPathComponent(ALAssetsLibrary::libraryPath(), folder_);
    for (const auto& file : NSFileManager::defaultManager().contentsOfDirectoryAtPath(path)) {
        if (file.empty()) continue;
        bool photo = isPhotoFile(file);
        // `AllPhotos` drops whatever is not a photo; `AllAssets` also lets videos through. Other
        // files, such as text or hidden ones, are left out under both.
        if (!photo && (filter_ == Filter::AllPhotos || !isVideoFile(file))) continue;
        list.push_back(makeAsset(folder_, file));
    }
    return list;
}

long ALAssetsGroup::numberOfAssets() const {
    // Builds the full list under the current filter, so the count follows the same rules as the
    // enumeration; each call reads the folder again.
    return static_cast<long>(assets().size());
}

CGImageRef ALAssetsGroup::posterImage() const {
    // Goes backwards from the last asset to the first one that yields a thumbnail. Videos give
    // nullptr and are passed over, so an album ending in a video still shows its last drawable
    // photo.
    auto list = assets();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto thumb = (*it)->thumbnail()) return thumb;
    return nullptr;
}

void ALAssetsGroup::enumerateAssetsUsingBlock(
    const std::function<void(std::shared_ptr<ALAsset>, long index, bool* stop)>& block) const {
    if (!block) return;
    bool stop = false;
    long index = 0;
    // The list is a snapshot taken before the first call, so files that the block adds do not turn
    // up in this run.
    for (const auto& asset : assets()) {
        block(asset, index++, &stop);
        // Stopping returns without the closing nullptr call, unlike `enumerateGroupsWithTypes`,
        // which sends it even after a stop.
        if (stop) return;
    }
    block(nullptr, -1, &stop);
}

// --- ALAssetsLibrary -----------------------------------------------------------------------------
ALAuthorizationStatus ALAssetsLibrary::authorizationStatus() {
    return static_cast<ALAuthorizationStatus>(gAuthorization.load());
}

void ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatus status) {
    gAuthorization = status;
}

std::string ALAssetsLibrary::libraryPath() {
    return stringByAppendingPathComponent(AppContainer::root(), "PhotoLibrary");
}

void ALAssetsLibrary::enumerateGroupsWithTypes(ALAssetsGroupType types, GroupsEnumerationBlock block,
                                               FailureBlock failure) {
    // The blocks are moved into the task and `this` is not captured, so the library object may be
    // gone when it runs. Access is checked inside, so the status at that time decides.
    DispatchQueue::main()->async([types, block = std::move(block), failure = std::move(failure)] {
        if (!accessAllowed()) {
            if (failure) failure(accessDenied());
            return;
        }
        seedIfNeeded();
        std::vector<std::shared_ptr<ALAssetsGroup>> groups;
        auto names = albumNames();
        // `types` is a bit mask: 16 asks for saved photos, 2 for the other albums, 18 for both.
        // With neither bit set, the block gets just the closing nullptr.
        if ((types & ALAssetsGroupSavedPhotos) &&
            std::find(names.begin(), names.end(), ALAssetsLibrarySavedPhotosFolder) != names.end())
            groups.push_back(std::make_shared<ALAssetsGroup>(ALAssetsLibrarySavedPhotosFolder,
                                                             ALAssetsLibrarySavedPhotosFolder,
                                                             ALAssetsGroupSavedPhotos));
        if (types & ALAssetsGroupAlbum) {
            for (const auto& name : names)
                if (name != ALAssetsLibrarySavedPhotosFolder)
                    groups.push_back(std::make_shared<ALAssetsGroup>(name, name, ALAssetsGroupAlbum));
        }
        if (!block) return;
        bool stop = false;
        for (const auto& group : groups) {
            block(group, &stop);
            if (stop) break;
        }
        block(nullptr, &stop);
    });
}

void ALAssetsLibrary::assetForURL(const std::string& url, AssetResultBlock result, FailureBlock failure) {
    DispatchQueue::main()->async([url, result = std::move(result), failure = std::move(failure)] {
        if (!accessAllowed()) {
            if (failure) failure(accessDenied());
            return;
        }
        seedIfNeeded();
        std::shared_ptr<ALAsset> found;
        // Text with another scheme, or without an id, leaves `id` empty and skips the search. That
        // is not a failure: `result` then gets nullptr.
        std::string id = isAssetsLibraryURL(url) ? idOfURL(url) : std::string();
        if (!id.empty()) {
            for (const auto& album : albumNames()) {
                std::string folder = stringByAppendingPathComponent(libraryPath(), album);
                for (const auto& file : NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder)) {
                    if (file.empty() || (!isPhotoFile(file) && !isVideoFile(file))) continue;
                    // A digest cannot be turned back into a name, so candidates are hashed one by
                    // one and compared.
                    if (assetIdOf(album, file) == id) {
                        found = makeAsset(album, file);
                        break;
                    }
                }
                // The `break` above leaves only the inner loop; this one ends the walk over the
                // albums.
                if (found) break;
            }
        }
        if (result) result(found);
    });
}

void ALAssetsLibrary::writeImageToSavedPhotosAlbum(const CGImageRef& image, ALAssetOrientation orientation,
                                                   WriteCompletionBlock completion) {
    DispatchQueue::main()->async([image, orientation, completion = std::move(completion)] {
        // Capturing by reference works because `fail` is only called while this task runs; it must
        // not be handed to later work.
        auto fail = [&](NSError error) {
            if (completion) completion("", error);
        };
        if (!accessAllowed()) return fail(accessDenied());
        if (!image) {
            return fail(NSError::make(ALAssetsLibraryErrorDomain, ALAssetsLibraryWriteFailedError,
                                      "There is no picture to write"));
        }
        seedIfNeeded();
        auto& files = NSFileManager::defaultManager();
        std::string folder = stringByAppendingPathComponent(libraryPath(), ALAssetsLibrarySavedPhotosFolder);
        // Only the pixels are encoded, without `orientation`, which is why the index entry below
        // is needed to show the picture upright.
        Bytes png = UIImagePNGRepresentation(UIImage::imageWithCGImage(image));
        if (png.empty() || !files.createDirectoryAtPath(folder))
            return fail(
                NSError::make(ALAssetsLibraryErrorDomain, ALAssetsLibraryWriteFailedError, "Write failed"));
        // The next free "IMG_nnnn.png" after the last picture of the album.
        int next = 1;
        // Takes the highest number found plus one and leaves gaps unfilled: with IMG_0001 and
        // IMG_0003 present, the new name is IMG_0004.png. Names of another form are ignored, and
        // an empty folder starts at 1.
        for (const auto& file : files.contentsOfDirectoryAtPath(folder)) {
            int n = 0;
            if (std::sscanf(file.c_str(), "IMG_%d.", &n) == 1 && n >= next) next = n + 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", next);
        // The orientation goes into the index before the picture appears, so no one reads it without.
        Value index = readIndex();
        // The existing entries are copied, extended and set back, so the orientations of other
        // pictures survive; a missing or malformed section starts empty.
        Value orientations =
            index["orientations"].isDictionary() ? index["orientations"] : Value::emptyDictionary();
        orientations.set(ALAssetsLibrarySavedPhotosFolder + "/" + name, static_cast<int>(orientation));
        index.set("orientations", orientations);
        // The `||` keeps the order: if the index cannot be written, the picture is not attempted.
        if (!files.writeAtomically(indexPath(), index.toJSON()) ||
            !files.writeAtomically(stringByAppendingPathComponent(folder, name), png))
            return fail(
                NSError::make(ALAssetsLibraryErrorDomain, ALAssetsLibraryWriteFailedError, "Write failed"));
        if (completion) completion(assetURLOf(ALAssetsLibrarySavedPhotosFolder, name), std::nullopt);
    });
}

bool isAssetsLibraryURL(const std::string& text) {
    return text.rfind("assets-library:", 0) == 0;
}

void UIImageWriteToSavedPhotosAlbum(const std::shared_ptr<UIImage>& image,
                                    std::function<void(const std::optional<NSError>& error)> completion) {
    // This local object is destroyed before the queued write runs, which works because the task
    // uses only static members and its own captures. A null image is passed on as nullptr and
    // comes back as a write error.
    ALAssetsLibrary library;
    library.writeImageToSavedPhotosAlbum(
        image ? image->CGImage() : nullptr, image ? image->imageOrientation() : UIImageOrientation::Up,
        [completion = std::move(completion)](const std::string&, const std::optional<NSError>& error) {
            if (completion) completion(error);
        });
}
