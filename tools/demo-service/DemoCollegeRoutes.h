#pragma once
// DemoCollegeRoutes: the college-entrance forecast's colleges and each account's target colleges.
//
//   GET    /mapi/v1/college/target?region=<code>   data: the account's targets in the order followed,
//          [{"collegeId", "name", "badge", "label": ["985", …], "percent": "78.5" or absent, "isTarget":
//          true}]
//   POST   /mapi/v1/college/target   {collegeId}   follows the college (again: no change); code 1 for an
//          unknown college
//   DELETE /mapi/v1/college/target/<collegeId>     unfollows it (not followed: no change)
//   GET    /mapi/v1/college?[region=<code>][&type=<code>]&page=<from 1>&count=<1..100>
//          data: that page of the colleges, ordered by id, each with `isTarget` for the account
//
// Every route needs a session. Badges point at the name service's picture route. The seed holds
// `collegeCount` colleges in several provinces and every college type, more than two pages in 北京
// (001011); the demo student follows two colleges there (one without a percent), 李华 five.
#include <string>

class DemoDatabase;
class DemoServer;

struct DemoCollegeRoutes {
    static void add(DemoServer& server);
    static void seed(DemoDatabase& database);

    static constexpr int collegeCount = 70;
    static constexpr int beijingCollegeCount = 45;
    // The demo student's (10001) targets: the first with a percent, the second without.
    static constexpr const char* studentTargetWithPercent = "c1001";
    static constexpr const char* studentTargetPercent = "78.5";
    static constexpr const char* studentTargetWithoutPercent = "c1002";
    // A college that nobody follows.
    static constexpr const char* unfollowedCollege = "c1010";
};
