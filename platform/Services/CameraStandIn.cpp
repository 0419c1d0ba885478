/*
 * Supplies the camera picture from settings kept in one shared object.
 */
#include "CameraStandIn.h"

#include <cstdlib>

#include "Log.h"
#include "UIImage.h"

CameraStandIn& CameraStandIn::sharedInstance() {
    static CameraStandIn instance;
    return instance;
}

void CameraStandIn::setChosenImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
}

void CameraStandIn::setChosenImagePath(const std::string& path) {
    path_ = path;
}

std::shared_ptr<UIImage> CameraStandIn::takePicture() const {
    // An image set directly wins over a path, and a set path wins over the environment variable.
    if (image_) return image_;
    std::string path = path_;
    if (path.empty()) {
        if (const char* env = std::getenv("QUILLON_CAMERA_PICTURE")) path = env;
    }
    if (path.empty()) return nullptr;
    auto image = UIImage::imageWithContentsOfFile(path);
    if (!image) QLOG_WARN("camera: the chosen picture cannot be read: " + path);
    return image;
}

// The environment variable is not touched, so it can still supply a picture after a reset.
void CameraStandIn::reset() {
    available_ = true;
    status_ = AVAuthorizationStatusAuthorized;
    image_.reset();
    path_.clear();
}
