#pragma once
// The OpenSSL functions our TLS code calls, under names of our own. Included before any OpenSSL or asio
// TLS header, it renames each of them, so that OpenSSL's headers declare them and asio's TLS stream calls
// them under our names; OpenSSLLibrary.cpp defines them to go on to libssl's functions once TLSLibrary
// has opened it (the first TLS connection does). No OpenSSL name is defined or referenced by our TLS code:
// the app does not load libssl at start, and a program that links OpenSSL itself (the tests' TLS servers)
// keeps its own binding. A function used and not listed here fails the app's link (it has no OpenSSL on its
// line).
//
// Threading: declarations only; the functions are safe from any thread, as OpenSSL's are.
#if defined(OPENSSL_SSL_H) || defined(OPENSSL_BIO_H) || defined(OPENSSL_ERR_H) || defined(OPENSSL_CONF_H) || \
    defined(OPENSSL_X509_VFY_H)
#error "OpenSSLCalls.h must come before OpenSSL's headers"
#endif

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

// The same names, each renamed (OpenSSLLibrary.cpp checks that every call above is). CONF_modules_unload,
// asio's clean-up at exit, is ours too, but opens nothing.
#define BIO_ctrl quillon_openssl_BIO_ctrl
#define BIO_ctrl_pending quillon_openssl_BIO_ctrl_pending
#define BIO_free quillon_openssl_BIO_free
#define BIO_new_bio_pair quillon_openssl_BIO_new_bio_pair
#define BIO_read quillon_openssl_BIO_read
#define BIO_write quillon_openssl_BIO_write
#define CONF_modules_unload quillon_openssl_CONF_modules_unload
#define ERR_clear_error quillon_openssl_ERR_clear_error
#define ERR_get_error quillon_openssl_ERR_get_error
#define ERR_lib_error_string quillon_openssl_ERR_lib_error_string
#define ERR_reason_error_string quillon_openssl_ERR_reason_error_string
#define SSL_CTX_ctrl quillon_openssl_SSL_CTX_ctrl
#define SSL_CTX_free quillon_openssl_SSL_CTX_free
#define SSL_CTX_get_default_passwd_cb_userdata quillon_openssl_SSL_CTX_get_default_passwd_cb_userdata
#define SSL_CTX_get_ex_data quillon_openssl_SSL_CTX_get_ex_data
#define SSL_CTX_get_verify_callback quillon_openssl_SSL_CTX_get_verify_callback
#define SSL_CTX_load_verify_locations quillon_openssl_SSL_CTX_load_verify_locations
#define SSL_CTX_new quillon_openssl_SSL_CTX_new
#define SSL_CTX_set_default_passwd_cb_userdata quillon_openssl_SSL_CTX_set_default_passwd_cb_userdata
#define SSL_CTX_set_default_verify_paths quillon_openssl_SSL_CTX_set_default_verify_paths
#define SSL_CTX_set_ex_data quillon_openssl_SSL_CTX_set_ex_data
#define SSL_CTX_set_options quillon_openssl_SSL_CTX_set_options
#define SSL_CTX_set_verify quillon_openssl_SSL_CTX_set_verify
#define SSL_accept quillon_openssl_SSL_accept
#define SSL_connect quillon_openssl_SSL_connect
#define SSL_ctrl quillon_openssl_SSL_ctrl
#define SSL_free quillon_openssl_SSL_free
#define SSL_get0_param quillon_openssl_SSL_get0_param
#define SSL_get_error quillon_openssl_SSL_get_error
#define SSL_get_ex_data quillon_openssl_SSL_get_ex_data
#define SSL_get_shutdown quillon_openssl_SSL_get_shutdown
#define SSL_get_verify_result quillon_openssl_SSL_get_verify_result
#define SSL_new quillon_openssl_SSL_new
#define SSL_read quillon_openssl_SSL_read
#define SSL_set_bio quillon_openssl_SSL_set_bio
#define SSL_set_ex_data quillon_openssl_SSL_set_ex_data
#define SSL_write quillon_openssl_SSL_write
#define TLS_client_method quillon_openssl_TLS_client_method
#define TLS_method quillon_openssl_TLS_method
#define TLS_server_method quillon_openssl_TLS_server_method
#define X509_VERIFY_PARAM_set1_host quillon_openssl_X509_VERIFY_PARAM_set1_host
#define X509_VERIFY_PARAM_set1_ip_asc quillon_openssl_X509_VERIFY_PARAM_set1_ip_asc
#define X509_VERIFY_PARAM_set_hostflags quillon_openssl_X509_VERIFY_PARAM_set_hostflags
#define X509_verify_cert_error_string quillon_openssl_X509_verify_cert_error_string
