#pragma once
// ZBNoticeService: what the screens ask about the stored notices (ZBNotice rows of the account
// database). For now the unread counts behind the tab's badge and the me tab's notice row.
//
// Threading: any thread; each count blocks the caller on the account database's queue. Without an
// account database or notice table, the counts are 0.

class ZBNoticeService {
public:
    // Unread notices of every mode (the tab's badge and the app icon's number).
    static long unreadNoticeCount();
    // Unread notices of the notice centre (mode "0"; the me tab's row).
    static long unreadNoticeCenterCount();
};
