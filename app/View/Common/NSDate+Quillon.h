#pragma once
// Relative Chinese date texts for lists of messages and notices ("刚刚", "5分钟前", "昨天 23:00"), written
// in the device's time zone and measured against NSDate::now() (so tests can fix the clock).
//
// Day distance is counted in whole elapsed 24-hour steps, not in calendar dates: a moment 36 hours ago
// is "yesterday". A moment in the future never reads as yesterday or two days ago: on another day it
// falls to the date form, earlier today it shows the (negative) hour or minute count.
//
// Threading: safe from any thread.
#include <string>

#include "NSDate.h"

// Relative time without clock time: "刚刚", "%d分钟前", "%d小时前", "昨天", "2天前", "MM月dd日",
// "yyyy年MM月dd日".
std::string smartPassedTime(NSTimeInterval date);
// Relative time with clock time, as the notice list shows it: "刚刚", "%d分钟前", "今天 HH:mm:ss",
// "昨天 HH:mm", "前天 HH:mm", "MM月dd日 HH:mm", "yyyy年MM月dd日 HH:mm".
std::string smartPassedTimeAndDetailTime(NSTimeInterval date);
// Relative day only: "今天", "昨天", "2天前", "MM月dd日", "yyyy年MM月dd日".
std::string smartDateDescription(NSTimeInterval date);
