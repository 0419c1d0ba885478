#pragma once
// DemoSeed: the schema and the seeded demo school of the demo service's data file.
//
// `version` names the shape of schema plus seed; a data file of another version (or an empty one) is
// rebuilt at start, so a change of the seed reaches every developer's file without a manual reset.
// Later features add their tables and rows in DemoSeed.cpp, each in its own section, and bump
// `version`.
//
// Threading: called with the database idle (at start, or from the reset switch), on one thread.

class DemoDatabase;

class DemoSeed {
public:
    static constexpr int version = 22;

    // The demo student's (10001) entrance exam: in 高一 in the school year of 2015–2016 (the exams'
    // names), in the final year ("高考") since the July of 2017, so the exam of June 2018.
    static constexpr const char* studentEntranceExamYear = "2018";

    // Whether the file already holds this version's schema and data.
    static bool isCurrent(DemoDatabase& database);
    // Drops every table and builds schema and seed anew, in one transaction.
    static void reseed(DemoDatabase& database);
};
