#pragma once
// ScreenSettling: when a screen has come to rest, so that its picture shows what a person would see
// once everything asked for has arrived: no transfer on the network under way, no work under way on the
// background queues, no picture downloading, no web view loading a page, no loading spinner or progress
// panel showing, and nothing ready on the main queue.
//
// The waiting keeps the pictures the same from run to run: on the manual clock, time moves on only while
// nothing is in flight (a spinner that a timer ends, an entrance animation), never while an answer is
// awaited, so how long the service takes to answer changes nothing the clock drives.
//
// Threading: main thread only.
#include <functional>
#include <string>

class ScreenDriver;

class ScreenSettling {
public:
    // What keeps the screen from resting, in words ("2 transfers in flight, 1 web view loading"), or ""
    // when it rests.
    static std::string unsettled(ScreenDriver& driver);
    static bool isSettled(ScreenDriver& driver) { return unsettled(driver).empty(); }
    // Waits until the screen rests or `timeout` seconds of real time have passed; false then.
    static bool waitUntilSettled(ScreenDriver& driver, double timeout);
    // Waits until `condition` holds (false after `timeout` seconds of real time), as ScreenDriver::waitFor
    // does, but on the manual clock moves time on only while nothing is awaited: a step of a tour then
    // reaches its condition at the same manual time in every run.
    static bool waitFor(ScreenDriver& driver, const std::function<bool()>& condition, double timeout);
};
