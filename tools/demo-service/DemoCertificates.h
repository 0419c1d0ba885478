#pragma once
// DemoCertificates: a throwaway certificate authority and a server certificate it signs, made at run
// time for the demo message server's TLS mode (tests and `make run`). Nothing of it is committed: the
// files are written into the folder given, each private key readable by its owner only, and the
// authority's key is never written at all.
//
// Threading: `make` is a plain function, safe from any thread.
#include <string>

struct DemoCertificates {
    std::string authorityFile;    // the authority's certificate (PEM): what a client is told to trust
    std::string certificateFile;  // the server's certificate (PEM)
    std::string privateKeyFile;   // the server's key (PEM, mode 0600)

    bool valid() const { return !authorityFile.empty(); }

    // Makes the authority and a server certificate for `names`, subject alternative names in OpenSSL's
    // form ("IP:127.0.0.1,DNS:localhost"), valid for a day, as "<prefix>ca.pem", "<prefix>server.pem"
    // and "<prefix>server-key.pem" in `folder`. Empty paths when anything failed.
    static DemoCertificates make(const std::string& folder,
                                 const std::string& names = "IP:127.0.0.1,DNS:localhost",
                                 const std::string& prefix = "");
};
