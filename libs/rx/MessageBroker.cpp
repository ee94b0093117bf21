/*
 * Fetches the default message broker from the current runtime's services.
 */
#include "libs/rx/MessageBroker.h"

#include "engine/core/Runtime.h"

namespace rx {

MessageBroker& MessageBroker::Default() {
    return engine::Runtime::Get().Service<MessageBroker>();
}

}  // namespace rx
