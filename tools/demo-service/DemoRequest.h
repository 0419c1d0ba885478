#pragma once
// DemoRequest: one HTTP request as the demo service's routes see it, free of the HTTP library's types.
//
// Filled by DemoServer on the worker thread that serves the request and handed to exactly one route;
// a plain value, not shared between threads.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DemoRequest {
public:
    struct Part {  // one part of a multipart/form-data body
        std::string name, filename, contentType, content;
    };

    std::string method;
    std::string path;
    std::string query;                                // raw, without "?"
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;
    std::map<std::string, std::string> queryParams;  // decoded; the last value of a repeated key wins
    std::map<std::string, std::string> formParams;   // decoded, for a form-encoded body
    // The top-level members of a JSON object body, as `param` answers them; read once by `readBody`.
    std::map<std::string, std::string> jsonParams;
    std::vector<Part> parts;           // for a multipart body
    std::vector<std::string> matches;  // the route pattern's captures, [0] = whole path
    std::string remoteAddress;

    // Filled for routes that need a session: the signed-in account's id.
    std::string accountId;

    // Header value by case-insensitive name ("" when absent).
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // A cookie of the Cookie header.
    std::optional<std::string> cookie(const std::string& name) const;
    bool isJSON() const;
    bool isForm() const;
    bool isMultipart() const;

    // How deep a JSON body may nest; deeper bodies are refused before they are parsed.
    static constexpr int maximumJSONDepth = 64;
    // Reads the parameters of the query and the body once (form fields, text parts, the members of a
    // JSON object) and checks them: answers why the request must be refused (text that is not UTF-8, JSON
    // nested too deeply), or nothing. A body that merely fails to parse gives no parameters.
    std::optional<std::string> readBody();

    // A request parameter as text, wherever the caller put it: a form field, a top-level member of
    // a JSON object body (numbers and booleans as their JSON text), or else the query.
    std::optional<std::string> param(const std::string& name) const;
    std::string paramOr(const std::string& name, const std::string& fallback = {}) const;

    // Percent-decoding of a query or form component ("+" is a space).
    static std::string decodeComponent(const std::string& text);
    static std::map<std::string, std::string> parseQuery(const std::string& text);
    static bool isValidUTF8(const std::string& text);
    // The deepest nesting of arrays and objects in JSON text (brackets inside strings do not count); stops
    // counting once past `limit`.
    static int jsonDepth(const std::string& text, int limit);
};
