#pragma once
// DemoRedaction: what the demo service's request log keeps of a request's secrets.
//
// Parameters whose name holds "pass" (pass, oldPass, newPass, password, ...), SMS codes ("verifyCode")
// and recovery tokens ("phoneToken") keep their name and lose their value, in the query, a form body and the
// top-level members of a JSON body; cookies keep their names, authorization headers nothing. Stateless; safe
// from any thread.

#include <string>

class DemoRequest;

class DemoRedaction {
public:
    static constexpr const char* mark = "[redacted]";

    static bool isSecretName(const std::string& name);
    // A header's value as the log keeps it.
    static std::string headerValue(const std::string& name, const std::string& value);
    // "k=v&..." with the values of secret keys replaced.
    static std::string query(const std::string& text);
    // The body as the log keeps it.
    static std::string body(const DemoRequest& request);
};
