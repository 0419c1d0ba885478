#pragma once
// The row model of settings-like tables: the texts a row shows and their colours, a few flags, an icon
// name (or, where the screen says so, a remote image URL), the analytics event a tap logs (none when
// empty), the screen a tap opens and what else a tap does (none when unset). Texts and colours are values:
// changing the caller's string afterwards does not change the item.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "UIColor.h"

class UIViewController;

class ZBTableItem {
public:
    // Makes the screen a tap opens.
    using DestinationFactory = std::function<std::shared_ptr<UIViewController>()>;
    using Action = std::function<void()>;

    const std::string& text() const { return text_; }
    void setText(std::string v) { text_ = std::move(v); }
    const std::string& detailText() const { return detailText_; }
    void setDetailText(std::string v) { detailText_ = std::move(v); }
    const std::string& additionTextOne() const { return additionTextOne_; }
    void setAdditionTextOne(std::string v) { additionTextOne_ = std::move(v); }
    const std::string& additionTextTwo() const { return additionTextTwo_; }
    void setAdditionTextTwo(std::string v) { additionTextTwo_ = std::move(v); }
    const std::string& additionTextThree() const { return additionTextThree_; }
    void setAdditionTextThree(std::string v) { additionTextThree_ = std::move(v); }
    const std::string& additionTextFour() const { return additionTextFour_; }
    void setAdditionTextFour(std::string v) { additionTextFour_ = std::move(v); }

    const UIColorPtr& textColor() const { return textColor_; }
    void setTextColor(UIColorPtr v) { textColor_ = std::move(v); }
    const UIColorPtr& detailTextColor() const { return detailTextColor_; }
    void setDetailTextColor(UIColorPtr v) { detailTextColor_ = std::move(v); }
    const UIColorPtr& additionTextOneColor() const { return additionTextOneColor_; }
    void setAdditionTextOneColor(UIColorPtr v) { additionTextOneColor_ = std::move(v); }
    const UIColorPtr& additionTextTwoColor() const { return additionTextTwoColor_; }
    void setAdditionTextTwoColor(UIColorPtr v) { additionTextTwoColor_ = std::move(v); }
    const UIColorPtr& additionTextThreeColor() const { return additionTextThreeColor_; }
    void setAdditionTextThreeColor(UIColorPtr v) { additionTextThreeColor_ = std::move(v); }
    const UIColorPtr& additionTextFourColor() const { return additionTextFourColor_; }
    void setAdditionTextFourColor(UIColorPtr v) { additionTextFourColor_ = std::move(v); }

    bool additionOneEnable() const { return additionOneEnable_; }
    void setAdditionOneEnable(bool v) { additionOneEnable_ = v; }
    bool additionTwoEnable() const { return additionTwoEnable_; }
    void setAdditionTwoEnable(bool v) { additionTwoEnable_ = v; }
    bool additionThreeEnable() const { return additionThreeEnable_; }
    void setAdditionThreeEnable(bool v) { additionThreeEnable_ = v; }
    bool additionFourEnable() const { return additionFourEnable_; }
    void setAdditionFourEnable(bool v) { additionFourEnable_ = v; }
    bool isShow() const { return isShow_; }
    void setIsShow(bool v) { isShow_ = v; }
    bool additionJudge() const { return additionJudge_; }
    void setAdditionJudge(bool v) { additionJudge_ = v; }

    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string v) { imageName_ = std::move(v); }
    const std::string& clickEventName() const { return clickEventName_; }
    void setClickEventName(std::string v) { clickEventName_ = std::move(v); }
    const DestinationFactory& destVC() const { return destVC_; }
    void setDestVC(DestinationFactory v) { destVC_ = std::move(v); }
    const Action& action() const { return action_; }
    void setAction(Action v) { action_ = std::move(v); }

private:
    std::string text_, detailText_, additionTextOne_, additionTextTwo_, additionTextThree_, additionTextFour_;
    UIColorPtr textColor_, detailTextColor_, additionTextOneColor_, additionTextTwoColor_,
        additionTextThreeColor_, additionTextFourColor_;
    bool additionOneEnable_ = false, additionTwoEnable_ = false, additionThreeEnable_ = false,
         additionFourEnable_ = false, isShow_ = false, additionJudge_ = false;
    std::string imageName_, clickEventName_;
    DestinationFactory destVC_;
    Action action_;
};
