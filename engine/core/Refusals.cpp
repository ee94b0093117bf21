#include "engine/core/Refusals.h"

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
struct RefusalList {
    std::vector<Refusals::Entry> entries;
};
}  // namespace

// Like the log, a refusal can be reported by value code run without a runtime (a parser under a
// fuzzer, a tool); it is then logged by its caller and collected by no one.
void Refusals::Note(const std::string& file, const std::string& reason) {
    Trace::Event("Refused", {{"file", file}, {"reason", reason}});
    if (Runtime::exists()) Runtime::Get().Service<RefusalList>().entries.push_back({file, reason});
}

std::vector<Refusals::Entry> Refusals::All() {
    auto* list = Runtime::Get().FindService<RefusalList>();
    return list ? list->entries : std::vector<Entry>{};
}

bool Refusals::Any() { return !All().empty(); }

}  // namespace engine
