#pragma once
// KSManager: the client of the cloud object store that keeps message attachments and the app's uploaded
// pictures. It never holds the store's credentials: the caller brings the signed "Date" and
// "Authorization" headers, the bucket and the store's address that the name service handed out, and
// KSManager puts the bytes at http://<bucket>.<store address>/<key>.
//
// Threading: post2Ks blocks its calling thread (never the main thread); safe from any other thread.
#include <string>

#include "Value.h"

class KSManager {
public:
    static KSManager& sharedInstance();

    // Puts `data` as the object `key` with the signed-request dictionary {"Date", "Bucket",
    // "Authorization", "KsUrl"}; true when the store answered with status 200.
    bool post2Ks(const std::string& key, const Value& metaInfo, const Bytes& data);
    // The object URL for a key: "http://" + encoded bucket + "." + KsUrl + "/" + encoded key.
    static std::string objectURL(const std::string& key, const Value& metaInfo);
    // Encodes a text for a URL path over its UTF-8 bytes: letters, digits and "-._~" stay, a blank becomes
    // "+", every other byte "%XX" in upper-case hexadecimal.
    static std::string URLEncodedString(const std::string& text);

private:
    KSManager() = default;
};
