#pragma once
// ZBExamTimeViewController: the year of the account's coming entrance exam, chosen among the years its
// learning stage allows from today's base year (the current year, plus one from July on). Also holds
// the study-info rules that the stage chooser and the study-info screen share.
//
// Threading: main thread only; the service calls back on the main queue.
#include <string>
#include <vector>

#include "ZBAccountChoiceViewController.h"

class ZBExamTimeViewController : public ZBAccountChoiceViewController {
public:
    // The base year at an instant (seconds since 1970) in the device's time zone.
    static long baseYear(double epochSeconds);
    // The base year now (the Dispatch clock's wall time).
    static long currentBaseYear();
    // The years offered for a learning stage, as texts.
    static std::vector<std::string> examYears(const std::string& learnningStage, long baseYear);
    // The exam-year row's title for a stage ("" for the chooser title of an unknown stage).
    static std::string examTitle(const std::string& learnningStage);

    void viewDidLoad() override;

protected:
    void didChooseRow(long row) override;
};
