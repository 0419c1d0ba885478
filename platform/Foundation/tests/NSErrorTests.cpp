/*
 * Checks that an NSError takes its texts from the user-info dictionary, and that without one it
 * builds a description from domain and code and leaves the failure reason empty.
 */
#include <gtest/gtest.h>

#include "NSError.h"

TEST(NSError, TextsComeFromUserInfo) {
    NSError plain = NSError::errorWithDomain(NSURLErrorDomain, -1009);
    EXPECT_EQ(plain.localizedDescription(),
              "The operation couldn’t be completed. (NSURLErrorDomain error -1009.)");
    EXPECT_EQ(plain.localizedFailureReason(), "");
    NSError rich =
        NSError::errorWithDomain("ZBErrorDomain", 9901,
                                 Value::dictionary({{NSLocalizedDescriptionKey, "请检查网络"},
                                                    {NSLocalizedFailureReasonErrorKey, "offline"},
                                                    {NSLocalizedRecoverySuggestionErrorKey, "retry"}}));
    EXPECT_EQ(rich.localizedDescription(), "请检查网络");
    EXPECT_EQ(rich.localizedFailureReason(), "offline");
    EXPECT_EQ(rich.localizedRecoverySuggestion(), "retry");
    // The quoted part is the localized description, so this text varies with the user info as well
    // as with domain and code.
    EXPECT_EQ(rich.description(), "Error Domain=ZBErrorDomain Code=9901 \"请检查网络\"");
    EXPECT_THROW(throw NSException(NSInternalInconsistencyException, "bad"), NSException);
}
