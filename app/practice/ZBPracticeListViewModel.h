#pragma once
// ZBPracticeListViewModel: what the practice list shows, built from the service's practices, subject
// packages and content texts: the subject items and their button titles (the packages' subjects, else
// 数学, 物理, 化学, 生物), whether the sample-report banner shows (until a practice is submitted), the
// practices in sections by day (only neighbours of the same day are joined, in the given order) and one
// row model per practice. The screen adds the weak-point counts and the advantage and disadvantage tags.
//
// Threading: a plain object; build and read on one thread.
#include <memory>
#include <string>
#include <vector>

#include "NSTimeZone.h"
#include "Value.h"
#include "ZBPracticeModel.h"
#include "ZBTableItem.h"

class ZBPracticeListViewModel {
public:
    // `contentArr` is parallel to the practices, or empty.
    ZBPracticeListViewModel(ZBPracticeModel::List practices, ValueArray subjectPackages,
                            const std::vector<std::string>& contentArr,
                            NSTimeZone zone = NSTimeZone::defaultTimeZone());

    const ZBPracticeModel::List& originalPracticeArr() const { return originalPracticeArr_; }
    const ValueArray& subjectPackageArr() const { return subjectPackageArr_; }
    const std::vector<std::string>& subjectArr() const { return subjectArr_; }
    const std::vector<std::string>& stackViewItemArr() const { return stackViewItemArr_; }
    bool isShowBanner() const { return isShowBanner_; }
    const std::vector<ZBPracticeModel::List>& practiceArr() const { return practiceArr_; }
    const std::vector<std::string>& dateArr() const { return dateArr_; }
    const std::vector<std::vector<std::shared_ptr<ZBTableItem>>>& tableviewItemArr() const {
        return tableviewItemArr_;
    }
    const std::vector<long>& knowledgeArr() const { return knowledgeArr_; }
    void setKnowledgeArr(std::vector<long> counts) { knowledgeArr_ = std::move(counts); }
    const std::string& advantageSubject() const { return advantageSubject_; }
    void setAdvantageSubject(std::string subject) { advantageSubject_ = std::move(subject); }
    const std::string& disAdvantageSubject() const { return disAdvantageSubject_; }
    void setDisAdvantageSubject(std::string subject) { disAdvantageSubject_ = std::move(subject); }

    // The practice and the row model at a position, if there is one.
    std::shared_ptr<ZBPracticeModel> practiceAt(long section, long row) const;
    std::shared_ptr<ZBTableItem> itemAt(long section, long row) const;

private:
    ZBPracticeModel::List originalPracticeArr_;
    ValueArray subjectPackageArr_;
    std::vector<std::string> subjectArr_, stackViewItemArr_;
    bool isShowBanner_ = true;
    std::vector<ZBPracticeModel::List> practiceArr_;
    std::vector<std::string> dateArr_;
    std::vector<std::vector<std::shared_ptr<ZBTableItem>>> tableviewItemArr_;
    std::vector<long> knowledgeArr_;
    std::string advantageSubject_ = "-", disAdvantageSubject_ = "-";
};
