#pragma once
// FinishScreen: the screen after the last board of the list: the player has played every level.
// A tap on its button, or the authored wait, closes it and play goes on.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace engine

namespace hayfield {

class FinishScreen : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<FinishScreen>& b);
    // Shows the screen for a list of `boards` levels; `done` runs once, when it closes.
    void Show(int boards, std::function<void()> done);
    bool shown() const { return _shown; }
    engine::Button* continueButton() const { return _button.get(); }
    engine::Text* message() const { return _message.get(); }

private:
    void Close();

    float _autoContinue = 8.0f;  // seconds until it closes by itself; 0 or less: only the button
    std::function<void()> _done;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _message;
    bool _shown = false;
};

}  // namespace hayfield
