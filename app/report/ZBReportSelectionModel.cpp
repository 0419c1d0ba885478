/*
 * Builds the segments of the report screen and works out the page starts of the competence chart.
 */
#include "ZBReportSelectionModel.h"

std::shared_ptr<ZBReportSelectionModel> ZBReportSelectionModel::allSubjects() {
    auto selection = std::make_shared<ZBReportSelectionModel>();
    // The paper id stays unset, and that alone makes `isAllSubjects` true.
    selection->subjectName_ = allSubjectName;
    return selection;
}

std::shared_ptr<ZBReportSelectionModel> ZBReportSelectionModel::subject(std::string subjectName,
                                                                        std::string paperId) {
    auto selection = std::make_shared<ZBReportSelectionModel>();
    selection->subjectName_ = std::move(subjectName);
    selection->paperId_ = std::move(paperId);
    return selection;
}

std::optional<std::vector<long>> ZBReportSelectionModel::competencePageStarts(std::size_t count) {
    if (count <= examsPerPage) return std::nullopt;
    std::vector<long> starts;
    const std::size_t fullPages = count / examsPerPage;
    for (std::size_t page = 0; page < fullPages; ++page)
        starts.push_back(static_cast<long>(page * examsPerPage));
    // The last page steps back to stay full, overlapping the one before: 12 exams give 0, 5 and 7,
    // while 10 give just 0 and 5.
    if (count % examsPerPage != 0) starts.push_back(static_cast<long>(count - examsPerPage));
    return starts;
}
