#pragma once
// C++20 coroutine support: <coroutine> where the standard library has it. The browser
// toolchain's library still ships it as <experimental/coroutine>; its names are brought into std
// so that the routines and tasks read the same on every target.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
