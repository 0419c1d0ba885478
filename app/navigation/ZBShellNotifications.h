#pragma once
// The app-wide notification names of start-up, sign-in and the tab bar. Each constant holds the sentence
// that names the notification; they are posted through NSNotificationCenter's default centre.
//
// Threading: constants, safe anywhere.
#include <string>

extern const std::string ZBShowLoginPageNotification;      // "显示登录页面"
extern const std::string ZBHideLoginPageNotification;      // "隐藏登录页面"
extern const std::string ZBAutoLoginFinishedNotification;  // "自动登录，登录接口完成"
extern const std::string ZBReloginFinishedNotification;  // "退出了账号，又登录了账号，登录接口完成"
extern const std::string ZBRefreshBadgeNotification;  // "刷新tabbar和通知中心的badge"
// "刚从后台返回前台": also posted (on the main queue) after the account's database file was set aside and a
// new one made while the app ran, so that every screen asks the service again.
extern const std::string ZBDidReturnToForegroundNotification;
extern const std::string ZBProductConfigURLNotification;  // "从服务器端获得下发的首页产品广告页的地址"
extern const std::string ZBGuideOverlayReadyNotification;       // "可以展示引导浮层了"
extern const std::string ZBStudentBoundNotification;            // "在非注册流程，刚绑定完学生"
extern const std::string ZBRegisterSkippedBindingNotification;  // "在注册流程中，跳过了绑定学生"
extern const std::string ZBPhoneBoundNotification;              // "刚绑定完手机"
extern const std::string ZBBindingFinishedReloadNotification;  // "考分模块进入绑定，通知拉取数据"
// "成绩查询页面拿到了网络数据，首页成绩图标更新一下本地数据"
extern const std::string ZBScoreQueryFetchedNotification;
// "账号的本地数据库已打开，可以读本地数据了": posted on the main queue (object nil) once a sign-in has
// set up the account's database; screens built before it (the first tab, at launch) read their stored
// rows again on it.
extern const std::string ZBAccountDatabaseReadyNotification;
