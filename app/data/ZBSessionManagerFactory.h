#pragma once
// ZBSessionManagerFactory: three shared session managers of the HTTP client without a base URL — basic
// (form and query parameters, JSON answers), JSON (JSON bodies, JSON answers) and increment (defaults).
// Used by ZBHttpUtility and the message link's HTTP calls.
//
// Threading: each manager is created once on first use, from any thread.
#include <memory>

#include "AFHTTPSessionManager.h"

class ZBSessionManagerFactory {
public:
    static std::shared_ptr<AFHTTPSessionManager> basicManager();
    static std::shared_ptr<AFHTTPSessionManager> jsonManager();
    static std::shared_ptr<AFHTTPSessionManager> incrementManager();
};
