#pragma once
// Shared by benchmark programs: a headless runtime without drawing, and a count of every heap
// allocation of the process (operator new and the libraries' own mallocs all end in malloc).
// Include it in one source file per program: it defines malloc.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

extern "C" void* __libc_malloc(size_t);
inline long g_allocs = 0;
inline long g_allocBytes = 0;
extern "C" void* malloc(size_t n) {
    ++g_allocs;
    g_allocBytes += static_cast<long>(n);
    return __libc_malloc(n);
}

namespace hfbench {

// Headless, no drawing, settings in memory, a fixed seed.
inline engine::RuntimeOptions HeadlessOptions() {
    engine::RuntimeOptions o = engine::RuntimeOptions::Headless();
    o.seed = 1;
    return o;
}

inline std::string Assets() { return HeadlessOptions().assetRoot; }

inline std::unique_ptr<engine::Runtime> HeadlessRuntime() { return std::make_unique<engine::Runtime>(HeadlessOptions()); }

}  // namespace hfbench
