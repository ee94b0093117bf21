/*
 * Announces moves, reverts and clears: each function traces the event by name, then publishes the
 * matching message on the default broker.
 */
#include "game/board/Messages.h"

#include "engine/core/Trace.h"
#include "libs/rx/MessageBroker.h"

namespace hayfield {

void PublishOnMove() {
    engine::Trace::Event("OnMove");
    rx::MessageBroker::Default().Publish(OnMove{});
}
void PublishOnRevert() {
    engine::Trace::Event("OnRevert");
    rx::MessageBroker::Default().Publish(OnRevert{});
}
void PublishOnClearMessage() {
    engine::Trace::Event("OnClearMessage");
    rx::MessageBroker::Default().Publish(OnClearMessage{});
}

}  // namespace hayfield
