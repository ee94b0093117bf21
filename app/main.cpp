#include "engine/core/Runtime.h"

int main() {
    engine::Runtime runtime;
    runtime.StepFrames(1);
    return 0;
}
