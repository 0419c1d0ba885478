#pragma once
// ZBPracticePhase: where a practice (ZBPracticeModel) or a teacher's tutoring (ZBTutorModel) stands, by
// the service's numbers; both records keep it as that number.
//
// Threading: constants only.
struct ZBPracticePhase {
    enum Phase : long long { PhaseNew = 1, PhaseStarted = 2, PhaseSubmitted = 3, PhaseCorrected = 4 };
};
