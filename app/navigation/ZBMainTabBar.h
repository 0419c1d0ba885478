#pragma once
// ZBMainTabBar: what a screen asks of the main window's tab bar once it changed what the tab bar shows —
// the unread dot and the "new" picture. The shell's tab bar implements it; a screen finds it as the
// root of a window, as before, and casts to this.
//
// Threading: main thread only.
class ZBMainTabBar {
public:
    virtual ~ZBMainTabBar() = default;

    // Unread notices: the dot and the app-icon number.
    virtual void changeBadge() = 0;
    // The "new" picture: hidden once the signed-in account has opened the improve tab.
    virtual void changeNewVersionWarnning() = 0;
};
