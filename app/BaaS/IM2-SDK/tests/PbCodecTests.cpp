// The link's frames and messages: PbEncoder and PbDecoder on tables of byte streams, and the wire
// rules of IMMessage (required type, unknown and repeated fields, set-but-empty fields).
#include <gtest/gtest.h>

#include "ImPbmsg.pb.h"
#include "PbDecoder.h"
#include "PbEncoder.h"

namespace {

Bytes bytesOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

Bytes frameOf(const std::string& payload) {
    return PbEncoder::encodeData(payload.size(), payload);
}

std::string typeOnly(IMMsgType type, const std::string& id = "") {
    IMMessage message;
    message.set_msgtype(type);
    if (!id.empty()) message.set_msgid(id);
    return message.SerializeAsString();
}

// Feeds `stream` in the given chunk sizes (repeating the last) and collects what comes out.
struct Outcome {
    std::vector<std::string> payloads;
    bool broken = false;
};
Outcome decode(const Bytes& stream, std::vector<std::size_t> chunks) {
    PbDecoder decoder;
    Outcome outcome;
    std::size_t at = 0, chunkIndex = 0;
    while (at < stream.size() && !outcome.broken) {
        std::size_t size = std::min(chunks[std::min(chunkIndex++, chunks.size() - 1)], stream.size() - at);
        decoder.appendData(stream.data() + at, size);
        at += size;
        std::string_view payload;
        PbDecoder::Status status;
        while ((status = decoder.nextMsgData(payload)) == PbDecoder::Status::Frame)
            outcome.payloads.emplace_back(payload);
        outcome.broken = status == PbDecoder::Status::Broken;
    }
    return outcome;
}

}  // namespace

TEST(PbEncoderTest, LengthPrefixes) {
    struct Case {
        std::int32_t value;
        Bytes bytes;
    } cases[] = {
        {0, bytesOf({0x00})},
        {127, bytesOf({0x7F})},
        {128, bytesOf({0x80, 0x01})},
        {300, bytesOf({0xAC, 0x02})},
        {0x7FFFFFFF, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x07})},
        {-1, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},  // taken as its 32 bits
    };
    for (const auto& c : cases) {
        std::uint8_t out[5];
        int n = PbEncoder::encodeVarint(c.value, out);
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.value;
    }
    Bytes frame = frameOf(std::string(300, 'x'));
    ASSERT_EQ(frame.size(), 302u);
    EXPECT_EQ(frame[0], 0xAC);
    EXPECT_EQ(frame[1], 0x02);
}

TEST(PbDecoderTest, FrameTable) {
    const std::string a = typeOnly(IMMsgTypeAck, "a");
    const std::string b = typeOnly(IMMsgTypePong, std::string(200, 'b'));  // two length bytes
    Bytes two = frameOf(a);
    Bytes second = frameOf(b);
    two.insert(two.end(), second.begin(), second.end());

    Bytes overCap = bytesOf({0x81, 0x80, 0x80, 0x02});  // 4 MiB + 1
    overCap.resize(overCap.size() + 10, 0);
    Bytes prefixTooLong = bytesOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x08, 0x07});
    Bytes beyondInt32 = bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x08});
    Bytes truncated = frameOf(b);
    truncated.resize(truncated.size() - 1);
    Bytes unfinishedPrefix = bytesOf({0x80, 0x80, 0x80});
    Bytes zeroPayload = bytesOf({0x00, 0x00, 0x00});

    struct Case {
        const char* name;
        Bytes stream;
        std::vector<std::size_t> chunks;
        std::vector<std::string> payloads;
        bool broken;
    } cases[] = {
        {"two frames in one read", two, {two.size()}, {a, b}, false},
        {"split at every byte", two, {1}, {a, b}, false},
        {"1460-byte reads", two, {1460}, {a, b}, false},
        {"a split over three reads", two, {2, 1, 3, 1000}, {a, b}, false},
        // The first empty payload comes once 3 bytes are there; the other two wait behind the rule.
        {"zero payloads", zeroPayload, {1, 1, 1}, {""}, false},
        {"two bytes wait even when complete", bytesOf({0x01, 0x08}), {2}, {}, false},
        {"length over the cap", overCap, {overCap.size()}, {}, true},
        {"a fifth prefix byte with the high bit", prefixTooLong, {prefixTooLong.size()}, {}, true},
        {"a length beyond INT32_MAX", beyondInt32, {beyondInt32.size()}, {}, true},
        {"truncated payload waits", truncated, {truncated.size()}, {}, false},
        {"unfinished prefix waits", unfinishedPrefix, {1}, {}, false},
    };
    for (const auto& c : cases) {
        Outcome outcome = decode(c.stream, c.chunks);
        EXPECT_EQ(outcome.payloads, c.payloads) << c.name;
        EXPECT_EQ(outcome.broken, c.broken) << c.name;
    }
}

TEST(PbDecoderTest, ManyFramesInOneChunkAndClear) {
    Bytes stream;
    std::vector<std::string> sent;
    for (int i = 0; i < 1000; ++i) {
        sent.push_back(typeOnly(IMMsgTypeAck, std::string(1 + i % 150, 'a' + i % 26)));
        Bytes frame = frameOf(sent.back());
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(decode(stream, {stream.size()}).payloads, sent);
    EXPECT_EQ(decode(stream, {7, 1460, 3}).payloads, sent);

    // Half a frame of one connection never stands in front of the next one's bytes.
    PbDecoder decoder;
    decoder.appendData(bytesOf({0x05, 0x08, 0x07}));
    std::string_view payload;
    EXPECT_EQ(decoder.nextMsgData(payload), PbDecoder::Status::NeedMore);
    decoder.clear();
    const std::string pong = typeOnly(IMMsgTypePong, "p");
    decoder.appendData(frameOf(pong));
    ASSERT_EQ(decoder.nextMsgData(payload), PbDecoder::Status::Frame);
    EXPECT_EQ(std::string(payload), pong);
    EXPECT_EQ(decoder.bufferedSize(), 0u);
}

TEST(IMMessageTest, RequiredFieldsTypesAndUnknownFields) {
    // A type out of range, no type, and an attachment without id: none of them parses.
    IMMessage outOfRange;
    EXPECT_FALSE(outOfRange.ParseFromString(std::string("\x08\x0F", 2)));
    EXPECT_FALSE(outOfRange.ParseFromString(std::string("\x3A\x01x", 3)));  // msgId only
    IMMessage withAttachment;
    withAttachment.set_msgtype(IMMsgTypeChat);
    withAttachment.add_attachments()->set_attachmentname("no id");
    EXPECT_FALSE(IMMessage().ParseFromString(withAttachment.SerializePartialAsString()));

    // An unknown field parses and goes out again unchanged; repeated stamps are separate fields.
    IMMessage known;
    known.set_msgtype(IMMsgTypeAck);
    known.add_timestamps(1);
    known.add_timestamps(2);
    const std::string unknown("\xC8\x01\x2A", 3);  // field 25, varint 42
    std::string wire = known.SerializeAsString() + unknown;
    IMMessage parsed;
    ASSERT_TRUE(parsed.ParseFromString(wire));
    EXPECT_EQ(parsed.SerializeAsString(), wire);
    EXPECT_EQ(known.SerializeAsString(), std::string("\x08\x07\xA8\x01\x01\xA8\x01\x02", 8));

    // A text set to empty is still written (field 6, length 0).
    IMMessage release;
    release.set_msgtype(IMMsgTypeRel);
    release.set_msgcontent("");
    EXPECT_EQ(release.SerializeAsString(), std::string("\x08\x09\x32\x00", 4));
}
