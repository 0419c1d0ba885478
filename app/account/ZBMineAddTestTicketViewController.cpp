/*
 * Supplies the exam ticket texts and identity type 1.
 */
#include "ZBMineAddTestTicketViewController.h"

ZBMineAddTestTicketViewController::ZBMineAddTestTicketViewController()
    : ZBMineAddIdentityViewController({"新增准考证号", "请输入最近一次考试准考证号", "添加新的准考证号", 1}) {
}
