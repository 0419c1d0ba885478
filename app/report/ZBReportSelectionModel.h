#pragma once
// ZBReportSelectionModel: one segment of the analysis report screen — the all-subject report ("全科", no
// paper) or the report of one subject paper — with the view model the segment made on its first show and
// keeps for the life of the screen. `competencePageStarts` gives the first exam of each page of the
// competence chart for a subject history of a given length.
//
// Threading: main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZBQAAllReportViewModel;
class ZBQASingleReportViewModel;

class ZBReportSelectionModel {
public:
    static constexpr const char* allSubjectName = "全科";
    // Exams on one page of the competence chart.
    static constexpr std::size_t examsPerPage = 5;

    // The all-subject segment.
    static std::shared_ptr<ZBReportSelectionModel> allSubjects();
    // The segment of one subject paper.
    static std::shared_ptr<ZBReportSelectionModel> subject(std::string subjectName, std::string paperId);

    bool isAllSubjects() const { return !paperId_.has_value(); }
    // Empty for the all-subject segment.
    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const std::string& subjectName() const { return subjectName_; }
    void setSubjectName(std::string value) { subjectName_ = std::move(value); }
    const std::shared_ptr<ZBQAAllReportViewModel>& allReport() const { return allReport_; }
    void setAllReport(std::shared_ptr<ZBQAAllReportViewModel> value) { allReport_ = std::move(value); }
    const std::shared_ptr<ZBQASingleReportViewModel>& singleReport() const { return singleReport_; }
    void setSingleReport(std::shared_ptr<ZBQASingleReportViewModel> value) {
        singleReport_ = std::move(value);
    }
    // Whether the segment's network step has called back.
    bool isLoaded() const { return isLoaded_; }
    void setIsLoaded(bool value) { isLoaded_ = value; }

    // The first exam index of every page for a history of `count` exams: 0, 5, ... and, when `count` is no
    // multiple of five, `count - 5` for the last page; none while the history fits one page (fewer than 6).
    static std::optional<std::vector<long>> competencePageStarts(std::size_t count);

private:
    std::optional<std::string> paperId_;
    std::string subjectName_;
    std::shared_ptr<ZBQAAllReportViewModel> allReport_;
    std::shared_ptr<ZBQASingleReportViewModel> singleReport_;
    bool isLoaded_ = false;
};
