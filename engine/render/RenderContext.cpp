#include "detail/RenderContext.h"

#include "engine/core/Runtime.h"

namespace engine::detail {

RenderContext::RenderContext() = default;

RenderContext::~RenderContext() {
    // Targets first: a render texture looks for the context it was active in while it goes.
    activeTarget = nullptr;
    targets.clear();
}

RenderContext& RenderContext::Get() { return Runtime::Get().Service<RenderContext>(); }

RenderContext* RenderContext::Find() { return Runtime::exists() ? Runtime::Get().FindService<RenderContext>() : nullptr; }

}  // namespace engine::detail
