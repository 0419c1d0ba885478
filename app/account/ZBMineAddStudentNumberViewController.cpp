/*
 * Supplies the student number texts and identity type 3.
 */
#include "ZBMineAddStudentNumberViewController.h"

ZBMineAddStudentNumberViewController::ZBMineAddStudentNumberViewController()
    : ZBMineAddIdentityViewController({"新增学号", "请输入学号", "绑定学号", 3}) {}
