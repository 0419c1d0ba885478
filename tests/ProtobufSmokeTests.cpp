// The protobuf set-up of the build: a proto2 file compiled by the build's helper, its messages written
// and read back with the wire rules the message link relies on.
#include <gtest/gtest.h>

#include "Smoke.pb.h"

TEST(ProtobufSmoke, Proto2MessagesRoundTripAndRefuseMissingRequiredFields) {
    SmokeList list;
    list.add_items()->set_name("a");
    SmokeItem* second = list.add_items();
    second->set_name("");
    second->set_count(0);
    std::string bytes = list.SerializeAsString();

    SmokeList back;
    ASSERT_TRUE(back.ParseFromString(bytes));
    ASSERT_EQ(back.items_size(), 2);
    EXPECT_EQ(back.items(0).name(), "a");
    EXPECT_FALSE(back.items(0).has_count());
    EXPECT_EQ(back.items(0).count(), 7);  // the declared default
    // Set fields are written even when they hold the empty or zero value.
    EXPECT_TRUE(back.items(1).has_name());
    EXPECT_TRUE(back.items(1).has_count());
    EXPECT_FALSE(back.has_first());

    // An item without its required name does not parse as part of a list.
    SmokeList broken;
    broken.add_items()->set_count(1);
    EXPECT_FALSE(broken.IsInitialized());
    SmokeList parsed;
    EXPECT_FALSE(parsed.ParseFromString(broken.SerializePartialAsString()));
}
