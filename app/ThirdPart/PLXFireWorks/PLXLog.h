#pragma once
// The request framework's console diagnostics: a source line "<file : line> function" on standard error,
// the message through the app's log, then a line of dashes. Messages start with the name of the piece that
// writes them ("PLXNetWork", "PLXDatabase", ...).
//
// Threading: safe from any thread.
#include <string>

void plxLog(const char* file, int line, const char* function, const std::string& message);

#define PLX_LOG(message) ::plxLog(__FILE__, __LINE__, __func__, (message))
