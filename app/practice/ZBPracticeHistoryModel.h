#pragma once
// ZBPracticeHistoryModel: one row of the practice records: a submitted self practice or a corrected
// tutoring, with its month key ("3月", no year). A stored record of the account database (table
// "ZBPracticeHistoryModel", unique by `practiceId`).
//
// Threading: a plain value object; not synchronised. The store calls block on the account database's
// queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_PRACTICE_HISTORY_MODEL_FIELDS(FIELD) \
    FIELD(Text, practiceId, PracticeId)         \
    FIELD(Integer, timeStamp, TimeStamp)        \
    FIELD(Text, timeString, TimeString)         \
    FIELD(Text, month, Month)                   \
    FIELD(Integer, praticeType, PraticeType)    \
    FIELD(Text, subject, Subject)               \
    FIELD(Number, totalNum, TotalNum)           \
    FIELD(Number, rightNum, RightNum)

class ZBPracticeHistoryModel : public ZBModelClass<ZBPracticeHistoryModel> {
public:
    static const ClassInfo& staticClassInfo();

    // The rows grouped by month key, the month with the newest row first, each month newest first; none
    // when the table is empty. One month key holds the rows of that month of every year. The records carry
    // every stored property and their row id.
    static std::optional<std::vector<List>> listAllByMonth();
    // The same grouping of records not read from the store (an answer the store refused, with the stored
    // rows it would have replaced left out by the caller).
    static std::vector<List> byMonth(List rows);

    ZB_RECORD_ACCESSORS(ZB_PRACTICE_HISTORY_MODEL_FIELDS)

private:
    ZB_RECORD_MEMBERS(ZB_PRACTICE_HISTORY_MODEL_FIELDS)
};
