/*
 * Routes the game's mouse and key reads through one replaceable strategy. Each NelInput read asks
 * Current() for the strategy and forwards to it; at first that is DefaultInputStrategy, which
 * reads the engine's input. InjectInputStrategy swaps it for all later reads, for instance for a
 * recorder or for InputBlockedByUIStrategy, which takes mouse buttons from UIBase instead.
 */
#include "game/input/NelInput.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/input/UIBase.h"

namespace hayfield {

namespace {
// The facade's state, one per runtime: it goes with the runtime, so no strategy outlives the
// scenes and subscriptions it reads from.
struct NelInputContext {
    std::shared_ptr<IInputStrategy> defaultStrategy = std::make_shared<DefaultInputStrategy>();
    // Starts as the same object as defaultStrategy, whose initialiser must run first; the members
    // therefore have to stay in this order.
    std::shared_ptr<IInputStrategy> current = defaultStrategy;
};

NelInputContext& Context() { return engine::Runtime::Get().Service<NelInputContext>(); }

// A strategy held for the length of one read, even if the read injects another; the engine's
// reads (the default strategy) when there is none.
std::shared_ptr<IInputStrategy> Current() {
    NelInputContext& c = Context();
    return c.current ? c.current : c.defaultStrategy;
}
}  // namespace

engine::Vector3 DefaultInputStrategy::EngineMousePosition() {
    engine::Vector2 p = engine::Input::buttonDownPosition(0);
    return {p.x, p.y, 0};
}
bool DefaultInputStrategy::GetMouseButton(int b) { return engine::Input::GetMouseButton(b); }
bool DefaultInputStrategy::GetMouseButtonDown(int b) { return engine::Input::GetMouseButtonDown(b); }
bool DefaultInputStrategy::GetMouseButtonUp(int b) { return engine::Input::GetMouseButtonUp(b); }
bool DefaultInputStrategy::GetKey(engine::KeyCode k) { return engine::Input::GetKey(k); }
bool DefaultInputStrategy::GetKeyDown(engine::KeyCode k) { return engine::Input::GetKeyDown(k); }
bool DefaultInputStrategy::GetKeyUp(engine::KeyCode k) { return engine::Input::GetKeyUp(k); }

// The button number is ignored: each button gets the UI's single answer. Without a live UIBase
// nothing is pressed.
bool InputBlockedByUIStrategy::GetMouseButton(int) {
    UIBase* ui = UIBase::I();
    return ui && ui->GetMouseButton();
}
bool InputBlockedByUIStrategy::GetMouseButtonDown(int) {
    UIBase* ui = UIBase::I();
    return ui && ui->GetMouseButtonDown();
}
bool InputBlockedByUIStrategy::GetMouseButtonUp(int) {
    UIBase* ui = UIBase::I();
    return ui && ui->GetMouseButtonUp();
}

// The shared_ptr that Current() returns lives until the end of the full expression, so the
// strategy survives the call even if it is replaced during it.
engine::Vector3 NelInput::mousePosition() { return Current()->mousePosition(); }
bool NelInput::GetMouseButton(int b) { return Current()->GetMouseButton(b); }
bool NelInput::GetMouseButtonDown(int b) { return Current()->GetMouseButtonDown(b); }
bool NelInput::GetMouseButtonUp(int b) { return Current()->GetMouseButtonUp(b); }
bool NelInput::GetKey(engine::KeyCode k) { return Current()->GetKey(k); }
bool NelInput::GetKeyDown(engine::KeyCode k) { return Current()->GetKeyDown(k); }
bool NelInput::GetKeyUp(engine::KeyCode k) { return Current()->GetKeyUp(k); }

// Passing null returns reads to the default strategy, through the fallback in Current().
void NelInput::InjectInputStrategy(std::shared_ptr<IInputStrategy> strategy) { Context().current = std::move(strategy); }
// Gives what was injected, so this can be null while reads are still being answered by the default
// strategy.
std::shared_ptr<IInputStrategy> NelInput::inputStrategy() { return Context().current; }
const std::shared_ptr<IInputStrategy>& NelInput::defaultStrategy() { return Context().defaultStrategy; }

}  // namespace hayfield
