#pragma once
// Shared fixture of the report, question-analysis and wrong-book service tests: the account fixture (a
// fresh demo service, a temporary container, the request policy pointed at the demo, the account
// database opened at sign-in) with a signed-in demo student, and helpers for the demo's fault switch.
#include <map>
#include <string>
#include <vector>

#include "../../account/tests/AccountTestSupport.h"
#include "Dispatch.h"
#include "ZBImageService.h"
#include "ZBLogInAndOutService.h"

// A photo library with the pictures a test puts in, for the picture uploads; it records the addresses it
// was asked for. Nothing is downloaded or cached.
class PhotoLibrary : public ZBImageServicePlatform {
public:
    std::map<std::string, std::shared_ptr<UIImage>> photos;
    std::vector<std::string> looked;
    void assetThumbnailForURL(const std::string& url, ThumbnailCompletion completion) override {
        looked.push_back(url);
        auto found = photos.find(url);
        if (found != photos.end()) return completion(found->second, std::nullopt);
        completion(nullptr, NSError::make("ALAssetsLibraryErrorDomain", -3300, "找不到照片"));
    }
    void downloadImageWithURL(const std::string&,
                              std::function<void(std::shared_ptr<UIImage>)> completion) override {
        DispatchQueue::main()->async([completion] { completion(nullptr); });
    }
    void storeImage(const std::shared_ptr<UIImage>&, const Bytes&, const std::string&) override {}
    std::shared_ptr<UIImage> cachedImageForURL(const std::string&) override { return nullptr; }
};

class AnalysisFixture : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        signIn("13800000001");
    }

    // Signs in with the demo password; the account database is open afterwards.
    void signIn(const std::string& login) {
        Outcome loginOutcome, info;
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            login, "123456", loginOutcome.success(), loginOutcome.failure(), info.success(), info.failure());
        ASSERT_TRUE(waitFor([&] { return loginOutcome.failures > 0 || info.done(); }));
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(loginOutcome.successes, 1) << login;
    }

    void failHTTP(const std::string& path, int status = 500) {
        DemoServer::Fault fault;
        fault.httpStatus = status;
        demo().setFault(path, fault);
    }
    void failMalformed(const std::string& path) {
        DemoServer::Fault fault;
        fault.malformedJSON = true;
        demo().setFault(path, fault);
    }
    void failEnvelope(const std::string& path, int code) {
        DemoServer::Fault fault;
        fault.envelopeCode = code;
        demo().setFault(path, fault);
    }

    // Runs a call that ends in one of the outcome's blocks and waits for it.
    void run(Outcome& outcome, const std::function<void(Outcome&)>& call) {
        call(outcome);
        ASSERT_TRUE(waitFor([&] { return outcome.done(); }));
        RunLoop::main().runUntilIdle();
    }
};
