#pragma once
// ZBRecordClasses: names every stored record class of the account database, so that the linker keeps
// them (each registers itself by name when its object file is linked) and the database set-up at sign-in
// finds all of them. Called once at launch.
//
// Threading: safe from any thread (the classes' descriptions are made once).
void ZBLinkRecordClasses();
