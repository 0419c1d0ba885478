#pragma once
// ZBQuestionJudgeAlert: the class and grade statistics alert of a question, shown by the title row's
// judge button and the difficulty button: the difficulty title, the class's and grade's average and
// full-mark rate, and the button "我知道了".
//
// Threading: main thread only.
#include "ZBQuestionRecord.h"

struct ZBQuestionJudgeAlert {
    static void show(const ZBQuestionRecord& record);
};
