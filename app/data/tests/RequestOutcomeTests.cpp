// The request layer's own failure (no envelope and no transport error to tell more) at each place that
// reports it: its domain, code and the text a screen shows; and the binding refusals by their codes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSession.h"
#include "ZBFireworkAnswer.h"
#include "ZBNetWorkError.h"
#include "ZBNetworkUtil.h"

namespace {

TEST(RequestOutcomeTest, TheLayersOwnFailureAtEachSite) {
    auto session = TestSession::install();
    session->setNetworkState(2);  // online: the texts are not the network hint
    struct Case {
        const char* site;
        std::function<ZBNetWorkError()> make;
        const char* text;
    } cases[] = {
        {"a new error", [] { return ZBNetWorkError(); }, ""},
        {"no request to read", [] { return ZBNetworkUtil::filtedErrorWithOriginalResponse(nullptr); }, ""},
        {"an answer a service cannot store", [] { return ZBFireworkAnswer::malformedAnswer(); },
         "服务器吓cry了！呆会儿试试吧"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const ZBNetWorkError error = c.make();
        EXPECT_EQ(error.domain(), "ZBNetworkErrorDomain");
        EXPECT_EQ(error.code(), -1);
        EXPECT_FALSE(error.hasErrorCode());
        if (*c.text) {
            EXPECT_EQ(error.localizedDescription(), c.text);
        }
    }
    session->uninstall();
}

TEST(RequestOutcomeTest, BindingRefusalsAreCodesTenAndEleven) {
    struct Case {
        Value code;
        bool refused;
    } cases[] = {
        {Value(10), true}, {Value(11), true}, {Value(0), false}, {Value(12), false}, {Value("10"), false}};
    for (const auto& c : cases) {
        auto failure =
            ZBFireworkAnswer::bindingFailure(Value::dictionary({{"code", c.code}, {"msg", "未绑定"}}));
        EXPECT_EQ(failure.has_value(), c.refused) << c.code.description();
        if (failure) {
            EXPECT_EQ(failure->msg(), "未绑定");
        }
    }
}

}  // namespace
