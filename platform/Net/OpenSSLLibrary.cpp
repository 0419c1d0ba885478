// OpenSSL for the TLS sockets, opened with the first TLS connection rather than by the loader at start.
// The message link's socket (GCDAsyncSocket, through asio's TLS stream) is the app's only user of
// OpenSSL, and it connects after sign-in; loading and binding libssl and libcrypto took about 0.9 ms
// before `main` (bench_startup: the tab bar's first frame). HTTP runs through libcurl, which brings its
// own when it is opened.
//
// The functions defined here are those of OpenSSLCalls.h, under our names and with OpenSSL's signatures
// (the compiler checks them against OpenSSL's headers, which declare them renamed): each goes on to
// OpenSSL's own function. The socket asks `TLSLibrary::available` before its first call, so none of them
// runs without the library. Only asio's clean-up at exit, CONF_modules_unload, opens nothing: with
// OpenSSL never opened there is nothing to unload.
// clang-format off
#include "TLSLibrary.h"
#include "OpenSSLCalls.h"  // before OpenSSL's headers, which then declare the functions under our names
// clang-format on

#include <dlfcn.h>
#include <openssl/bio.h>
#include <openssl/conf.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <string_view>

#include "NetSupport.h"

namespace {

constexpr const char* kLibrary = "libssl.so.3";  // libcrypto.so.3 comes with it

// What TLSLibrary opens (tests may name another before the first connection).
std::string& libraryName() {
    static std::string name = kLibrary;
    return name;
}

#define QUILLON_OPENSSL_STRING(text) #text
#define QUILLON_OPENSSL_EXPANDED(text) QUILLON_OPENSSL_STRING(text)
// Every call of the list is renamed: otherwise it would be defined below under OpenSSL's own name.
#define QUILLON_OPENSSL_RENAMED(type, name, parameters, arguments)                              \
    static_assert(std::string_view(QUILLON_OPENSSL_EXPANDED(name)) == "quillon_openssl_" #name, \
                  #name " is not renamed in OpenSSLCalls.h");
QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_RENAMED)
#undef QUILLON_OPENSSL_RENAMED

class OpenSSLLibrary {
public:
    // Made once, at the first call, and never closed; nothing of it changes after.
    static const OpenSSLLibrary& get() {
        static const OpenSSLLibrary library;
        return library;
    }

    bool usable = false;
    std::string failure;  // why not, when not usable

#define QUILLON_OPENSSL_MEMBER(type, name, parameters, arguments) decltype(&::name) name = nullptr;
    QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_MEMBER)
#undef QUILLON_OPENSSL_MEMBER

private:
    OpenSSLLibrary() {
        void* library = netsupport::openLibrary(libraryName().c_str(), "TLS", failure);
        if (!library) return;
            // The name looked up is OpenSSL's (the argument as written); the member is ours.
#define QUILLON_OPENSSL_RESOLVE(type, name, parameters, arguments)                                \
    if (!(name = reinterpret_cast<decltype(&::name)>(                                             \
              netsupport::librarySymbol(library, #name, libraryName().c_str(), "TLS", failure)))) \
        return;
        QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_RESOLVE)
#undef QUILLON_OPENSSL_RESOLVE
        usable = true;
    }
};

}  // namespace

bool TLSLibrary::available(std::string* why) {
    const OpenSSLLibrary& library = OpenSSLLibrary::get();
    if (!library.usable && why) *why = library.failure;
    return library.usable;
}

void TLSLibrary::openInsteadForTests(std::string soname) {
    libraryName() = std::move(soname);
}

extern "C" {

#define QUILLON_OPENSSL_FORWARD(type, name, parameters, arguments) \
    __attribute__((visibility("hidden"))) type name parameters {   \
        return OpenSSLLibrary::get().name arguments;               \
    }
QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_FORWARD)
#undef QUILLON_OPENSSL_FORWARD

__attribute__((visibility("hidden"))) void CONF_modules_unload(int all) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return;
    // dlsym takes OpenSSL's own name.
    if (auto unload =
            reinterpret_cast<decltype(&::CONF_modules_unload)>(dlsym(library, "CONF_modules_unload")))
        unload(all);
    dlclose(library);  // the reference RTLD_NOLOAD took
}

}  // extern "C"
