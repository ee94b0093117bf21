/*
 * Writes timestamped trace lines to stderr while HF_WT is set.
 */
#pragma once
// TEMPORARY start trace (not to be committed)
#include <cstdio>
#include <cstdlib>
#include <ctime>
namespace wt {
// The first call's answer is kept; even an empty value enables.
inline bool on() { static bool o = std::getenv("HF_WT") != nullptr; return o; }
inline double now() { timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6; }
}
// Arguments are evaluated only when tracing is on.
#define WT(...) do { if (wt::on()) { std::fprintf(stderr, "[wt] %.2f ", wt::now()); std::fprintf(stderr, __VA_ARGS__); std::fputc('\n', stderr);} } while(0)
