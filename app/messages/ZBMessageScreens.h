#pragma once
// ZBMessageScreens: registers the message screens that other subsystems open by name (the me tab's
// notice-centre row: "ZBNoticeCenterViewController").
//
// Threading: main thread only.
class ZBMessageScreens {
public:
    static void registerScreens();
};
