/*
 * Ties a link message to its pool: the destructor hands msg back, and without a pool unique_ptr
 * frees it.
 */
#include "TravelMessage.h"

#include "ImPbmsg.pb.h"

TravelMessage::TravelMessage(std::int64_t state, std::unique_ptr<IMMessage> message, std::int32_t tries,
                             std::shared_ptr<IMMessagePool> pool)
    : travelState(state), msg(std::move(message)), tryCount(tries), pool_(std::move(pool)) {}

TravelMessage::~TravelMessage() {
    if (pool_) pool_->give(std::move(msg));
}
