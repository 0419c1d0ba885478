/*
 * Prepares the pages of the picture album and shows it over the key window. `keys` collects up to
 * three picture keys and finds the page for the tapped one; its results are then meant for `show`,
 * which does nothing for an empty list.
 */
#include "ZBQuestionAlbum.h"

#include <algorithm>

#include "KVDImagesAlbumView.h"
#include "UIApplication.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBCombinedPicture.h"

std::vector<std::string> ZBQuestionAlbum::keys(const std::vector<std::string>& questionPictures,
                                               const std::vector<std::string>& myAnswerPictures,
                                               const std::string& myAnswerKey,
                                               const std::string& topAnswerKey, long index, long* startPage) {
    std::vector<std::string> keys;
    std::string tapped;
    if (!questionPictures.empty()) {
        keys.push_back(ZBCombinedPicture::keyFor(questionPictures));
        if (index == 0) tapped = keys.back();
    }
    if (!myAnswerPictures.empty() && !myAnswerKey.empty()) {
        keys.push_back(myAnswerKey);
        if (index == 1) tapped = myAnswerKey;
    }
    if (!topAnswerKey.empty()) {
        keys.push_back(topAnswerKey);
        if (index == 2) tapped = topAnswerKey;
    }
    // The tapped picture does not exist, so no album is offered and `startPage` is left unwritten.
    if (tapped.empty()) return {};
    // The page is the place in the built list, not `index`: without question pictures, index 2
    // opens page 1, after the answer on page 0.
    if (startPage) *startPage = std::find(keys.begin(), keys.end(), tapped) - keys.begin();
    return keys;
}

void ZBQuestionAlbum::show(const std::shared_ptr<KVDImagesAlbumView>& album,
                           const std::vector<std::string>& keys, long startPage) {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (keys.empty() || !album || !window) return;
    album->setImages(keys);
    const CGRect screen = UIScreen::mainScreen().bounds();
    album->setFrame(screen);
    window->addSubview(album);
    // The scroll position and the current index must name the same page: page 1 on a screen 375
    // wide means an offset of 375.
    album->rootScrollView()->setContentOffset(
        CGPointMake(static_cast<double>(startPage) * screen.size.width, 0));
    album->setCurrentIndex(startPage);
}
