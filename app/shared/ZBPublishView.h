#pragma once
// ZBPublishView: the body of the note composer: a placeholder text view ("请输入内容" unless another
// placeholder is given) holding at most `maxTextNumber` characters, above the picture row. The limit
// counts UTF-16 units, as the platform does, but a cut never splits a character: a character that would
// straddle the limit is left out whole. An edit past the limit goes in as far as it fits, told by a
// toast (ZBInputLimit); a text that gets past it otherwise is cut after the change. A limit of 0 (the
// default) keeps the text empty.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "TextViewWithPlaceholder.h"
#include "UITextView.h"
#include "ZBInputLimit.h"
#include "ZBPictureSelectView.h"

class ZBPublishView : public UIView, public UITextViewDelegate {
public:
    static std::shared_ptr<ZBPublishView> create(const CGRect& frame, std::string placeHolderText = "");

    double getPublishViewHeight();
    void setTargetVc(std::weak_ptr<UIViewController> controller);
    void setMaxPhotosNumber(int number);
    void setMaxImagesViewWidth(double width);
    void setMaxTextNumber(int number);
    int maxTextNumber() const { return maxTextNumber_; }
    int maxPhotosNumber() const { return maxPhotosNumber_; }
    bool shouldChangeTextInRange(UITextView& textView, long location, long length,
                                 const std::string& replacement) override;
    void textViewDidChange(UITextView& textView) override;

    const std::shared_ptr<TextViewWithPlaceholder>& textView();
    const std::shared_ptr<ZBPictureSelectView>& imagesView();

    // The text as the limit keeps it: at most `limit` UTF-16 units, ending on a whole character.
    static std::string limitedText(const std::string& text, int limit);

private:
    void draw();
    void setupTextView();
    void setupImages();
    std::shared_ptr<TextViewWithPlaceholder> textView_;
    std::shared_ptr<ZBPictureSelectView> imagesView_;
    std::string placeHolderText_;
    std::weak_ptr<UIViewController> targetVc_;
    double maxImagesViewWidth_ = 0;
    int maxPhotosNumber_ = 0;
    int maxTextNumber_ = 0;
    ZBInputLimit textLimit_{0, "", ZBInputLimit::Unit::Utf16};
};
