#pragma once
// AFHTTPResponseSerializer: checks an answer and turns its body into a Value. An answer is acceptable
// when its status is in `acceptableStatusCodes` (200-299) and, when `acceptableContentTypes` is set, its
// MIME type is one of them; otherwise the error (NSURLResponseSerializationErrorDomain,
// NSURLErrorBadServerResponse or NSURLErrorCannotDecodeContentData) carries the status and the body.
// This one hands the body over as data.
//
// Subclasses (in this header, each only changes the parsing):
//   AFJSONResponseSerializer      JSON (an empty body is null; malformed text is an NSCocoaErrorDomain 3840
//   error) AFXMLParserResponseSerializer the XML bytes handed over as data AFPropertyListResponseSerializer
//   an XML or binary property list AFImageResponseSerializer     the image bytes handed over as data
//   (decoding is the caller's)
//
// Threading: configure before use; serializing is safe from any thread afterwards.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "NSHTTPURLResponse.h"
#include "NSURLError.h"

class AFHTTPResponseSerializer {
public:
    AFHTTPResponseSerializer();
    virtual ~AFHTTPResponseSerializer() = default;
    static std::shared_ptr<AFHTTPResponseSerializer> serializer() {
        return std::make_shared<AFHTTPResponseSerializer>();
    }

    const std::set<long>& acceptableStatusCodes() const { return *statusCodes_; }
    void setAcceptableStatusCodes(std::set<long> codes) {
        statusCodes_ = std::make_shared<const std::set<long>>(std::move(codes));
    }
    // None: any content type.
    const std::optional<std::set<std::string>>& acceptableContentTypes() const { return contentTypes_; }
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types) {
        contentTypes_ = std::move(types);
    }

    // True when status and content type are acceptable; otherwise false with the error.
    bool validateResponse(const NSHTTPURLResponse& response, const Bytes& data, NSError* error) const;
    // The parsed body, or null with the error set (the error pointer may be nullptr).
    virtual Value responseObjectForResponse(const NSHTTPURLResponse& response, const Bytes& data,
                                            NSError* error) const;
    // What the answers are for, which sets their size and time limits (an image serializer's are images).
    virtual NSURLResponseKind responseKind() const { return NSURLResponseKind::API; }

private:
    // 200–299 unless set: one set shared by every serializer that keeps the default.
    std::shared_ptr<const std::set<long>> statusCodes_;
    std::optional<std::set<std::string>> contentTypes_;
};

class AFJSONResponseSerializer : public AFHTTPResponseSerializer {
public:
    AFJSONResponseSerializer();  // accepts application/json, text/json, text/javascript
    static std::shared_ptr<AFJSONResponseSerializer> serializer() {
        return std::make_shared<AFJSONResponseSerializer>();
    }
    Value responseObjectForResponse(const NSHTTPURLResponse& response, const Bytes& data,
                                    NSError* error) const override;
};

class AFXMLParserResponseSerializer : public AFHTTPResponseSerializer {
public:
    AFXMLParserResponseSerializer();  // accepts application/xml, text/xml
    static std::shared_ptr<AFXMLParserResponseSerializer> serializer() {
        return std::make_shared<AFXMLParserResponseSerializer>();
    }
};

class AFPropertyListResponseSerializer : public AFHTTPResponseSerializer {
public:
    AFPropertyListResponseSerializer();  // accepts application/x-plist
    static std::shared_ptr<AFPropertyListResponseSerializer> serializer() {
        return std::make_shared<AFPropertyListResponseSerializer>();
    }
    Value responseObjectForResponse(const NSHTTPURLResponse& response, const Bytes& data,
                                    NSError* error) const override;
    // Reads an XML or binary property list; none when it is not one.
    static std::optional<Value> valueFromPropertyList(const Bytes& data);
};

class AFImageResponseSerializer : public AFHTTPResponseSerializer {
public:
    AFImageResponseSerializer();  // accepts image/jpeg, image/png, image/gif, image/bmp, image/tiff, ...
    static std::shared_ptr<AFImageResponseSerializer> serializer() {
        return std::make_shared<AFImageResponseSerializer>();
    }
    NSURLResponseKind responseKind() const override { return NSURLResponseKind::Image; }
};
