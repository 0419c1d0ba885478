#pragma once
// TravelMessage: one link message that waits for an answer — its exchange state, the message a resend
// writes (first the message itself, after a received answer its release), the resends made so far and
// the pending answer timer. Content records also hold the sender's blocks, and give their message back
// to the link's pool when they go.
//
// Threading: owned by IMServerCommunicator and touched only on its socket queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "IMMessagePool.h"

class IMMessage;

enum IMTravelState : std::int64_t {
    IMTravelStateNone = -1,
    IMTravelStateConnectWaitAck = 1,
    IMTravelStateConnectWaitRec = 2,
    IMTravelStateConnectWaitComp = 3,
    IMTravelStateDisconnectWaitAck = 4,
    IMTravelStateDisconnectWaitRec = 5,
    IMTravelStateDisconnectWaitComp = 6,
    IMTravelStateContentWaitAck = 7,
    IMTravelStateContentWaitRec = 8,
    IMTravelStateContentWaitComp = 9,
    IMTravelStatePingWaitPong = 10,
};

struct TravelMessage {
    TravelMessage(std::int64_t state, std::unique_ptr<IMMessage> message, std::int32_t tries,
                  std::shared_ptr<IMMessagePool> pool = nullptr);
    // The message goes back to the pool it came from, if any.
    ~TravelMessage();
    TravelMessage(const TravelMessage&) = delete;
    TravelMessage& operator=(const TravelMessage&) = delete;

    std::int64_t travelState;
    std::unique_ptr<IMMessage> msg;  // the record's own: a release is made in it, in place
    std::int32_t tryCount;
    // The pending answer timer: the serial of its arming, 0 when none is pending. A timer whose
    // serial no longer matches when it fires has been stopped and does nothing.
    std::uint64_t timer = 0;
    double timerDue = 0;  // when that timer runs out, on the link's clock
    std::function<void()> sendMsgSuccessBlock;
    std::function<void(long code, const std::string& text)> sendMsgFailureBlock;

private:
    std::shared_ptr<IMMessagePool> pool_;
};
