// OpenSSL for the TLS sockets, opened when the first of its functions is called rather than by the loader
// at start. The message link's socket (GCDAsyncSocket, through asio's TLS stream) is the app's only user
// of OpenSSL, and it connects after sign-in; loading and binding libssl and libcrypto took about 0.9 ms
// before `main` (bench_startup: the tab bar's first frame). HTTP runs through libcurl, which brings its
// own when it is opened.
//
// The functions below are the OpenSSL functions this program calls, each with OpenSSL's own signature
// (the compiler checks them against OpenSSL's headers): the first call opens the libraries, and every
// call goes on to OpenSSL's function. Only asio's clean-up at exit, CONF_modules_unload, opens nothing:
// with OpenSSL never opened there is nothing to unload. A program that links OpenSSL itself (the tests'
// TLS servers) reaches the same library through these.
#include <dlfcn.h>
#include <openssl/bio.h>
#include <openssl/conf.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "NetSupport.h"

namespace {

// Return type, name, parameters, arguments.
// clang-format off
#define QUILLON_OPENSSL_CALLS(X) \
    X(long, BIO_ctrl, (BIO* b, int cmd, long larg, void* parg), (b, cmd, larg, parg)) \
    X(size_t, BIO_ctrl_pending, (BIO* b), (b)) \
    X(int, BIO_free, (BIO* a), (a)) \
    X(int, BIO_new_bio_pair, (BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2), \
      (bio1, writebuf1, bio2, writebuf2)) \
    X(int, BIO_read, (BIO* b, void* data, int dlen), (b, data, dlen)) \
    X(int, BIO_write, (BIO* b, const void* data, int dlen), (b, data, dlen)) \
    X(void, ERR_clear_error, (void), ()) \
    X(unsigned long, ERR_get_error, (void), ()) \
    X(const char*, ERR_lib_error_string, (unsigned long e), (e)) \
    X(const char*, ERR_reason_error_string, (unsigned long e), (e)) \
    X(long, SSL_CTX_ctrl, (SSL_CTX* ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg)) \
    X(void, SSL_CTX_free, (SSL_CTX* ctx), (ctx)) \
    X(void*, SSL_CTX_get_default_passwd_cb_userdata, (SSL_CTX* ctx), (ctx)) \
    X(void*, SSL_CTX_get_ex_data, (const SSL_CTX* ssl, int idx), (ssl, idx)) \
    X(SSL_verify_cb, SSL_CTX_get_verify_callback, (const SSL_CTX* ctx), (ctx)) \
    X(int, SSL_CTX_load_verify_locations, (SSL_CTX* ctx, const char* CAfile, const char* CApath), \
      (ctx, CAfile, CApath)) \
    X(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth)) \
    X(void, SSL_CTX_set_default_passwd_cb_userdata, (SSL_CTX* ctx, void* u), (ctx, u)) \
    X(int, SSL_CTX_set_default_verify_paths, (SSL_CTX* ctx), (ctx)) \
    X(int, SSL_CTX_set_ex_data, (SSL_CTX* ssl, int idx, void* data), (ssl, idx, data)) \
    X(uint64_t, SSL_CTX_set_options, (SSL_CTX* ctx, uint64_t op), (ctx, op)) \
    X(void, SSL_CTX_set_verify, (SSL_CTX* ctx, int mode, SSL_verify_cb callback), (ctx, mode, callback)) \
    X(int, SSL_accept, (SSL* ssl), (ssl)) \
    X(int, SSL_connect, (SSL* ssl), (ssl)) \
    X(long, SSL_ctrl, (SSL* ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg)) \
    X(void, SSL_free, (SSL* ssl), (ssl)) \
    X(X509_VERIFY_PARAM*, SSL_get0_param, (SSL* ssl), (ssl)) \
    X(int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code)) \
    X(void*, SSL_get_ex_data, (const SSL* ssl, int idx), (ssl, idx)) \
    X(int, SSL_get_shutdown, (const SSL* ssl), (ssl)) \
    X(long, SSL_get_verify_result, (const SSL* ssl), (ssl)) \
    X(SSL*, SSL_new, (SSL_CTX* ctx), (ctx)) \
    X(int, SSL_read, (SSL* ssl, void* buf, int num), (ssl, buf, num)) \
    X(void, SSL_set_bio, (SSL* s, BIO* rbio, BIO* wbio), (s, rbio, wbio)) \
    X(int, SSL_set_ex_data, (SSL* ssl, int idx, void* data), (ssl, idx, data)) \
    X(int, SSL_write, (SSL* ssl, const void* buf, int num), (ssl, buf, num)) \
    X(const SSL_METHOD*, TLS_client_method, (void), ()) \
    X(const SSL_METHOD*, TLS_method, (void), ()) \
    X(const SSL_METHOD*, TLS_server_method, (void), ()) \
    X(int, X509_VERIFY_PARAM_set1_host, (X509_VERIFY_PARAM* param, const char* name, size_t namelen), \
      (param, name, namelen)) \
    X(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM* param, const char* ipasc), (param, ipasc)) \
    X(void, X509_VERIFY_PARAM_set_hostflags, (X509_VERIFY_PARAM* param, unsigned int flags), (param, flags)) \
    X(const char*, X509_verify_cert_error_string, (long n), (n))
// clang-format on

constexpr const char* kLibrary = "libssl.so.3";  // libcrypto.so.3 comes with it

class OpenSSLLibrary {
public:
    // Made once, at the first call, and never closed; its functions do not change after.
    static const OpenSSLLibrary& get() {
        static const OpenSSLLibrary library;
        return library;
    }

#define QUILLON_OPENSSL_MEMBER(type, name, parameters, arguments) decltype(&::name) name = nullptr;
    QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_MEMBER)
#undef QUILLON_OPENSSL_MEMBER

private:
    OpenSSLLibrary() {
        void* library = netsupport::openLibrary(kLibrary, "TLS");
#define QUILLON_OPENSSL_RESOLVE(type, name, parameters, arguments) \
    name = reinterpret_cast<decltype(&::name)>(netsupport::librarySymbol(library, #name, kLibrary, "TLS"));
        QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_RESOLVE)
#undef QUILLON_OPENSSL_RESOLVE
    }
};

}  // namespace

extern "C" {

#define QUILLON_OPENSSL_FORWARD(type, name, parameters, arguments) \
    type name parameters {                                         \
        return OpenSSLLibrary::get().name arguments;               \
    }
QUILLON_OPENSSL_CALLS(QUILLON_OPENSSL_FORWARD)
#undef QUILLON_OPENSSL_FORWARD

void CONF_modules_unload(int all) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return;
    if (auto unload =
            reinterpret_cast<decltype(&::CONF_modules_unload)>(dlsym(library, "CONF_modules_unload")))
        unload(all);
    dlclose(library);  // the reference RTLD_NOLOAD took
}

}  // extern "C"
