/*
 * Keeps a list of developer actions, each run by name and removed by the id that Add handed out,
 * and logs what a run returns.
 */
#include "game/framework/DevActions.h"


#include "engine/core/Log.h"

namespace hayfield {

namespace {
constexpr size_t MAX_REPORTS = 64;
}

int DevActions::Add(std::string section, std::string label, std::function<std::string()> run) {
    int id = _nextId++;
    _actions.push_back({id, std::move(section), std::move(label), std::move(run)});
    return id;
}

void DevActions::Remove(int id) {
    std::erase_if(_actions, [id](const Action& a) { return a.id == id; });
}

// The name may be the bare label or section/label; when several actions match, the one added first
// runs. False means that none matched.
bool DevActions::Run(const std::string& name) {
    for (const Action& a : _actions) {
        if (name != a.label && name != a.section + "/" + a.label) continue;
        // Copy: the action may add or remove actions while it runs.
        Action act = a;
        std::string what = act.run ? act.run() : std::string("nothing to do");
        Report(act.section + "/" + act.label + ": " + what);
        return true;
    }
    return false;
}

void DevActions::Report(std::string line) {
    engine::Log::Info("[dev] " + line);
    _reports.push_back(std::move(line));
    // Drops the oldest report, so at most 64 are kept.
    if (_reports.size() > MAX_REPORTS) _reports.erase(_reports.begin());
}

}  // namespace hayfield
