#pragma once
// ZBCollegeScreens: registers the college forecast's screens that other subsystems open by name (the me
// tab's "目标大学" row and the web screen's "collegeForecast" action).
//
// Threading: main thread only, at launch.
class ZBCollegeScreens {
public:
    static void registerScreens();
};
