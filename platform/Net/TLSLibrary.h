#pragma once
// TLSLibrary: OpenSSL as the TLS sockets use it, opened by the first TLS connection rather than by the
// loader at start (OpenSSLCalls.h names the functions they call). A program that cannot open it goes on:
// that connection, and every later one, fails with the reason.
//
// Threading: safe from any thread; the library is opened once, by the first call.
#include <string>

class TLSLibrary {
public:
    // Opens libssl unless that was tried before; false, with the reason in `why`, when it cannot be
    // opened or lacks a function we call. Until it has answered true none of those may be called. The
    // answer does not change after the first call.
    static bool available(std::string* why = nullptr);
    // Tests: the library to open in place of libssl. Only before the first call of `available`.
    static void openInsteadForTests(std::string soname);
};
