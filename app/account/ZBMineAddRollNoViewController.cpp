/*
 * Supplies the roll number texts and identity type 2.
 */
#include "ZBMineAddRollNoViewController.h"

ZBMineAddRollNoViewController::ZBMineAddRollNoViewController()
    : ZBMineAddIdentityViewController({"绑定学籍号", "请输入学籍号", "绑定学籍号", 2}) {}
