/*
 * Reads the wall clock in force and floors it to milliseconds.
 */
#include "NSDate.h"

#include <cmath>

#include "Dispatch.h"

NSTimeInterval NSDate::now() {
    return Clock::current().wallNow();
}

long long NSDate::millisecondsSince1970() {
    return static_cast<long long>(std::floor(now() * 1000.0));
}
