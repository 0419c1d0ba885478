#include "PLXLog.h"

#include <cstdio>
#include <cstring>

#include "Log.h"

void plxLog(const char* file, int line, const char* function, const std::string& message) {
    // The file's name without folders or extension, as the diagnostics have always printed it.
    std::string name = file ? file : "";
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    std::fprintf(stderr, "<%s : %d> %s\n", name.c_str(), line, function ? function : "");
    Log::write(LogLevel::Error, message, file ? file : "", line);
    std::fprintf(stderr, "-------\n");
}
