#pragma once
// The camera, for the system camera screen (UIImagePickerController) to take its picture from. There
// is no camera here: the picture "taken" is the one chosen by a test (`setChosenImage`) or by the
// person running the app (a file: `setChosenImagePath`, or the file named by $QUILLON_CAMERA_PICTURE).
// With nothing chosen the camera yields nothing and the camera screen says so, offering only to
// cancel. Whether the device has a camera and the camera's authorisation status (for video, as the
// platform asks it) are settings too.
//
// Threading: main thread.
#include <memory>
#include <string>

class UIImage;

enum AVAuthorizationStatus {
    AVAuthorizationStatusNotDetermined = 0,
    AVAuthorizationStatusRestricted = 1,
    AVAuthorizationStatusDenied = 2,
    AVAuthorizationStatusAuthorized = 3,
};

class CameraStandIn {
public:
    static CameraStandIn& sharedInstance();

    // The image picker's "is the camera source available" (true unless set).
    bool isCameraAvailable() const { return available_; }
    void setCameraAvailable(bool available) { available_ = available; }

    // The camera authorisation status (authorised unless set).
    AVAuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AVAuthorizationStatus status) { status_ = status; }

    void setChosenImage(std::shared_ptr<UIImage> image);
    void setChosenImagePath(const std::string& path);
    // The picture the camera takes now: the chosen image, else the chosen file, else
    // $QUILLON_CAMERA_PICTURE; nullptr when none is there or readable (logged). Full size, with its
    // orientation, like a camera photo.
    std::shared_ptr<UIImage> takePicture() const;

    void reset();

private:
    bool available_ = true;
    AVAuthorizationStatus status_ = AVAuthorizationStatusAuthorized;
    std::shared_ptr<UIImage> image_;
    std::string path_;
};
