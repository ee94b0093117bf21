#pragma once
// DevActions: the developer panel's buttons. Each piece of equipment registers the actions a
// player never reaches (show an ad, play the music, vibrate...) while it exists; the debug overlay
// lists them by section and shows what each reported. One per runtime:
//     engine::Runtime::Get().Service<DevActions>()
#include <functional>
#include <string>
#include <vector>

namespace hayfield {

class DevActions {
public:
    // run() does the thing and returns what happened at once ("requested", an error...).
    struct Action {
        int id;
        std::string section;
        std::string label;
        std::function<std::string()> run;
    };

    // Returns an id for Remove; an owner removes its actions when it is destroyed.
    int Add(std::string section, std::string label, std::function<std::string()> run);
    void Remove(int id);
    const std::vector<Action>& actions() const { return _actions; }

    // Runs the action with this label ("Section/Label" or just the label); false when none.
    bool Run(const std::string& name);

    // What happened, newest last: immediate results of Run and later reports (an ad's outcome).
    void Report(std::string line);
    const std::vector<std::string>& reports() const { return _reports; }

private:
    std::vector<Action> _actions;
    std::vector<std::string> _reports;
    int _nextId = 1;
};

}  // namespace hayfield
