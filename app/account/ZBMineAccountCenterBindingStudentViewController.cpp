/*
 * Shows the student data of the current account as four sections of rows: name and school, roll
 * number, student numbers, exam tickets. buildSections() turns the account into rows, and
 * cellForRowAtIndexPath() and didSelectItem() then work from the row alone. The detail text is the
 * link between them: a row holding the unbound text is drawn as open for input, and a tap on it
 * pushes the screen it carries. The section order is shared with the footer methods, which pick
 * their section by index.
 */
#include "ZBMineAccountCenterBindingStudentViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIFont.h"
#include "ZBAccountScreenSupport.h"
#include "ZBMineAddRollNoViewController.h"
#include "ZBMineAddStudentNumberViewController.h"
#include "ZBMineAddTestTicketViewController.h"
#include "ZBPalette.h"

namespace {
// Serves both as the visible text and as the marker that cell drawing and tap handling compare
// against, so the rows and both checks must keep using this one constant.
const std::string unbound = "未绑定";
}

void ZBMineAccountCenterBindingStudentViewController::viewDidLoad() {
    setTitle("考试基础信息");
    ZBAccountListViewController::viewDidLoad();
    startRowsBelowBar();
}

std::vector<ZBAccountListViewController::Section>
ZBMineAccountCenterBindingStudentViewController::buildSections() {
    auto account = AuthorizationCenter::defaultCenter().account();
    // Without a signed-in account an empty one stands in, so the reads below need no null checks.
    auto shared = account ? account : std::make_shared<ZBAccount>();
    Section student{item("学生姓名", shared->bindingStudentName()), item("所在学校", shared->schoolName())};
    Section roll;
    if (!shared->bindingStudentRollNo().empty())
        roll.push_back(item("学籍号", shared->bindingStudentRollNo()));
    else
        roll.push_back(
            item("学籍号", unbound, [] { return std::make_shared<ZBMineAddRollNoViewController>(); }));
    Section numbers;
    const Value& studentNumbers = shared->bindingStudentNumber();
    // Existing numbers come first and the add row is appended after the loop: two numbers give
    // three rows, none gives just the add row.
    for (std::size_t i = 0; i < studentNumbers.size(); ++i)
        numbers.push_back(item("学号", studentNumbers[i].stringValue()));
    numbers.push_back(
        item("新增学号", unbound, [] { return std::make_shared<ZBMineAddStudentNumberViewController>(); }));
    Section tickets;
    const Value& testTickets = shared->bindingStudentTestTicket();
    for (std::size_t i = 0; i < testTickets.size(); ++i)
        tickets.push_back(item("准考证号", testTickets[i].stringValue()));
    tickets.push_back(
        item("新增准考证号", unbound, [] { return std::make_shared<ZBMineAddTestTicketViewController>(); }));
    // The position in this list is the section index. Tickets must stay at index 3, because the
    // footer's view and height both test for 3.
    return {student, roll, numbers, tickets};
}

std::shared_ptr<UITableViewCell> ZBMineAccountCenterBindingStudentViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    auto row = itemAt(indexPath);
    auto cell = makeCell(row, "DefaultCell");
    cell->textLabel()->setTextColor(ZBPalette::textDark());
    // Rows that already have a value keep the dark text and get no arrow, matching
    // didSelectItem(), which ignores taps on them.
    if (row && row->detailText() == unbound) {
        cell->detailTextLabel()->setTextColor(ZBPalette::textPale());
        cell->setAccessoryView(arrowView());
    }
    return cell;
}

std::shared_ptr<UIView> ZBMineAccountCenterBindingStudentViewController::viewForFooterInSection(
    UITableView&, long section) {
    if (section != 3) return nullptr;
    auto footer = UIView::create(CGRectMake(0, 0, 375, 27));
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(ZBPalette::textLight());
    label->setText("设置相关信息后可以查询考试信息、使用错题本等");
    footer->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(footer).offset(14);
        make.top().equalTo(footer).offset(11);
    });
    return footer;
}

void ZBMineAccountCenterBindingStudentViewController::didSelectItem(const std::shared_ptr<ZBTableItem>& row,
                                                                    const NSIndexPath&) {
    if (row->detailText() == unbound && row->destVC()) pushDestination(row);
}
