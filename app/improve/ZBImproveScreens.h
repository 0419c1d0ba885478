#pragma once
// ZBImproveScreens: installs what other subsystems open of the improve feature: the teacher info page
// by name ("ZBTeacherInfoViewController", the debug menu's row, opened without a teacher) and the
// teachers' comments under the score detail.
//
// Threading: main thread only.
class ZBImproveScreens {
public:
    static void registerScreens();
};
