#pragma once
// The board's messages on the default broker: a fresh instance per publication, each also a
// trace event so runs can be checked from outside.
namespace hayfield {

struct OnMove {};
struct OnRevert {};
struct OnClearMessage {};

// Publishes a fresh message on the default broker and records it in the trace.
void PublishOnMove();
void PublishOnRevert();
void PublishOnClearMessage();

}  // namespace hayfield
