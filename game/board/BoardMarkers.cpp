/*
 * Registers the board's marker components, with the serialized spline and road fields, and offers
 * three functions that announce a move, a revert or a clear through the default message broker.
 */
#include "engine/core/serialize/TypeRegistry.h"
#include "game/board/Goal.h"
#include "game/board/Messages.h"
#include "game/board/Road.h"
#include "game/board/RoadGuide.h"

#include "engine/core/Trace.h"
#include "libs/rx/MessageBroker.h"

namespace hayfield {

void Road::Reflect(engine::TypeBuilder<Road>& b) { b.Field("_spline", &Road::_spline); }
void RoadGuide::Reflect(engine::TypeBuilder<RoadGuide>& b) { b.Field("_road", &RoadGuide::_road); }

// The trace event is recorded before publishing, so it precedes anything the subscribers trace in
// response.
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

HF_REGISTER_COMPONENT(hayfield::Goal)
HF_REGISTER_COMPONENT(hayfield::Road)
HF_REGISTER_COMPONENT(hayfield::RoadGuide)
