#pragma once
// ZBNoticeService: what the screens ask of the stored notices (ZBNotice rows of the account database):
// the unread counts behind the tab bar's dot and the app icon, the me tab's notice row and the improve
// tab's tutoring badge; the notice centre's list, marking one read and clearing them all.
//
// Threading: any thread; each call blocks the caller on the account database's queue. Without an account
// database or notice table, the counts are 0 and the list is empty.
#include <memory>
#include <optional>
#include <vector>

#include "ZBNetWorkError.h"

class ZBNotice;

class ZBNoticeService {
public:
    // Unread notices of every mode (the tab's badge and the app icon's number).
    static long unreadNoticeCount();
    // Unread notices of the notice centre (mode "0"; the me tab's row).
    static long unreadNoticeCenterCount();
    // Unread tutoring notices (mode "5"; the improve tab's badge).
    static long unreadTutoringCount();

    // The notice centre's rows: general notices, newest first.
    static std::vector<std::shared_ptr<ZBNotice>> noticeCenterNotices();
    // A page of the same list: at most `limit` rows from the `offset`-th on (ties in time newest row
    // first, so that pages neither repeat nor skip a row of an unchanged table).
    static std::vector<std::shared_ptr<ZBNotice>> noticeCenterNotices(long offset, long limit);
    // Marks the notice read and writes its row back; the store's refusal (the row stays unread) is
    // returned for the screen to tell, and logged.
    static std::optional<ZBNetWorkError> markRead(ZBNotice& notice);
    // Marks every unread tutoring notice read (the tutor list on opening; clears the improve tab's badge).
    // The store's first refusal (those notices stay unread) is returned for the screen to tell.
    static std::optional<ZBNetWorkError> markTutoringNoticesRead();
    // Deletes every notice (all modes), first keeping the greatest stored version for the account, so
    // that later history pulls start after the cleared notices. The store's refusal (the notices stay and
    // show again next time) is returned for the screen to tell, and logged.
    static std::optional<ZBNetWorkError> clearAll();
};
