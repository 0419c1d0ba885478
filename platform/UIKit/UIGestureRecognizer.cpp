/*
 * Runs the shared state machine of gesture recognisers and settles which of several competing ones
 * wins a touch. Requests go through setState, which may accept a recognition, fail it, or hold it
 * in pending_ while a required recogniser is undecided. An accepted recognition fires the actions,
 * then fails the undecided peers and dependents; a failure instead lets dependents replay what
 * they held. Links between recognisers are weak, so neither side keeps the other alive.
 */
#include "UIGestureRecognizer.h"

#include <algorithm>

#include "UITouch.h"
#include "UIView.h"

// Shared by all recognisers; while it is not zero, resetIfIdle leaves finished ones as they are.
int UIGestureRecognizer::deliveryDepth_ = 0;

namespace {
bool isTerminal(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::Ended || s == UIGestureRecognizerState::Cancelled ||
           s == UIGestureRecognizerState::Failed;
}
bool isRecognizing(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::Began || s == UIGestureRecognizerState::Changed ||
           s == UIGestureRecognizerState::Ended;
}
}  // namespace

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    // This action has no owner, so only removeTarget(nullptr) can remove it.
    if (action) targets_.push_back({std::move(action), nullptr});
}
UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(Action action, const void* owner) {
    if (action) targets_.push_back({std::move(action), owner});
}

void UIGestureRecognizer::removeTarget(const void* owner) {
    if (!owner) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [owner](const Target& t) { return t.owner == owner; });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    // A gesture in progress reports Cancelled to its actions before reset() silently returns it to
    // Possible.
    if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Cancelled);
    pending_ = UIGestureRecognizerState::Possible;
    reset();
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    for (const auto& w : mustFail_)
        if (w.lock() == other) return;
    mustFail_.push_back(other);
    // weak_from_this is empty until a shared pointer owns this object, so calling this from a
    // constructor would register a dependent that can never be told anything.
    other->dependents_.push_back(weak_from_this());
}

bool UIGestureRecognizer::shouldReceiveTouch(UITouch& touch) {
    auto d = delegate();
    return !d || d->shouldReceiveTouch(*this, touch);
}

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (trackedTouches_.empty()) return CGPointZero;
    CGPoint sum{0, 0};
    // The result is the mean of the tracked touches: (10, 20) and (30, 40) give (20, 30).
    for (const auto& t : trackedTouches_) {
        CGPoint p = t->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / trackedTouches_.size(), sum.y / trackedTouches_.size()};
}

bool UIGestureRecognizer::isTrackingActiveTouch() const {
    return std::any_of(trackedTouches_.begin(), trackedTouches_.end(), [](const auto& t) {
        return t->phase() != UITouchPhase::Ended && t->phase() != UITouchPhase::Cancelled;
    });
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*) {
    // Touches of an earlier gesture (the first tap of a double tap) make way for the new ones.
    if (!isTrackingActiveTouch()) trackedTouches_.clear();
    // A touch is kept once, since a duplicate would count twice in locationInView.
    for (const auto& t : touches)
        if (std::find(trackedTouches_.begin(), trackedTouches_.end(), t) == trackedTouches_.end())
            trackedTouches_.push_back(t);
}
void UIGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*) {
    // A gesture already under way is cancelled and its actions hear of it; an undecided one fails
    // without firing, which also releases its dependents.
    if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Cancelled);
    else if (state_ == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
}
void UIGestureRecognizer::reset() {
    state_ = UIGestureRecognizerState::Possible;
    pending_ = UIGestureRecognizerState::Possible;
    trackedTouches_.clear();
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::peers() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    // Peers are found through the tracked touches, so the list is empty once reset() has cleared
    // them.
    for (const auto& t : trackedTouches_)
        for (const auto& r : t->gestureRecognizers())
            if (r.get() != this && std::find(result.begin(), result.end(), r) == result.end())
                result.push_back(r);
    return result;
}

// Consent from either delegate is enough; with no delegates the two exclude each other.
bool UIGestureRecognizer::canRecognizeAlongside(UIGestureRecognizer& other) {
    if (auto d = delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other))
        return true;
    if (auto d = other.delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this))
        return true;
    return false;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    // Actions may drop the last outside reference to this recogniser.
    auto keepAlive = weak_from_this().lock();
    // Only leaving Possible for Began or Ended is contested; later steps such as Began to Changed
    // skip the checks below.
    const bool recognition =
        state_ == UIGestureRecognizerState::Possible &&
        (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Ended);
    // Collected before the actions run, because a reset during them would empty trackedTouches_.
    auto allPeers = recognition ? peers() : std::vector<std::shared_ptr<UIGestureRecognizer>>{};
    if (recognition) {
        bool waiting = false, requiredWon = false;
        for (const auto& w : mustFail_) {
            auto other = w.lock();
            if (!other) continue;
            // A required recogniser that has recognised blocks this one for good, while one still
            // Possible with touches only delays it. One that is Possible without touches has
            // nothing to decide and is ignored.
            if (isRecognizing(other->state_))
                requiredWon = true;
            else if (other->state_ == UIGestureRecognizerState::Possible && !other->trackedTouches_.empty())
                waiting = true;
        }
        bool peerWon = std::any_of(allPeers.begin(), allPeers.end(), [this](const auto& p) {
            return (p->state_ == UIGestureRecognizerState::Began ||
                    p->state_ == UIGestureRecognizerState::Changed ||
                    p->state_ == UIGestureRecognizerState::Ended) &&
                   !canRecognizeAlongside(*p);
        });
        auto d = delegate();
        if (!enabled_ || requiredWon || peerWon || (d && !d->gestureRecognizerShouldBegin(*this))) {
            state = UIGestureRecognizerState::Failed;
        } else if (waiting) {
            // state_ stays Possible while waiting. For example, a single tap that requires a
            // double tap to fail holds Ended here until the double tap fails.
            pending_ = state;
            return;
        }
    }
    // Set before the actions run, so that they and any nested setState see the new state.
    state_ = state;
    if (state != UIGestureRecognizerState::Failed && state != UIGestureRecognizerState::Possible)
        fireActions();
    if (recognition && state != UIGestureRecognizerState::Failed) {
        // The winner takes the touch from the undecided recognisers that may not share it.
        for (const auto& p : allPeers)
            if (p->state_ == UIGestureRecognizerState::Possible && !p->isAwaitingFailure() &&
                !canRecognizeAlongside(*p))
                p->setState(UIGestureRecognizerState::Failed);
        // The copy guards the loop: failing a dependent can release others, whose actions may
        // change dependents_.
        for (const auto& w : std::vector(dependents_))
            if (auto d = w.lock()) {
                d->requiredRecognizerRecognized();
                // A dependent left over from an earlier touch gets no end-of-touch reset from the window.
                if (isTerminal(d->state_) && !d->isTrackingActiveTouch()) d->reset();
            }
    }
    // A recognition refused above arrives here too, so its dependents are released in the same
    // call.
    if (state == UIGestureRecognizerState::Failed)
        for (const auto& w : std::vector(dependents_))
            if (auto d = w.lock()) d->requiredRecognizerFailed();
    // Tests the member, not the argument, because actions may have changed or reset the state
    // meanwhile.
    if (isTerminal(state_)) resetIfIdle();
}

void UIGestureRecognizer::requiredRecognizerFailed() {
    if (!isAwaitingFailure()) return;
    // Every required recogniser must be settled: with two of them, the first failure returns here
    // if the second is still undecided.
    for (const auto& w : mustFail_) {
        auto other = w.lock();
        if (other && other->state_ == UIGestureRecognizerState::Possible && !other->trackedTouches_.empty())
            return;
    }
    auto wanted = pending_;
    // Cleared first, since the replay goes through all of setState's checks and may be held again,
    // or fail if a peer has won meanwhile.
    pending_ = UIGestureRecognizerState::Possible;
    setState(wanted);
}

void UIGestureRecognizer::requiredRecognizerRecognized() {
    // An idle recogniser with nothing held is left alone, so it is not failed over a touch it
    // never had.
    if (state_ != UIGestureRecognizerState::Possible || (trackedTouches_.empty() && !isAwaitingFailure()))
        return;
    pending_ = UIGestureRecognizerState::Possible;
    setState(UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::resetIfIdle() {
    // During the window's delivery the window resets finished recognisers when the touch ends.
    if (deliveryDepth_ == 0 && !isTrackingActiveTouch()) reset();
}

void UIGestureRecognizer::fireActions() {
    // Works on a copy so actions may add or remove targets; one removed during the run is still
    // called this time.
    auto targets = targets_;
    for (auto& t : targets) t.action(*this);
}
