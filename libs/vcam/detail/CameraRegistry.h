#pragma once
// Per-runtime lists of enabled virtual cameras and brains (private to the library).
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vcam {
class VirtualCamera;
class CameraBrain;
namespace detail {

struct CameraRegistry {
    std::vector<VirtualCamera*> cameras;
    std::vector<CameraBrain*> brains;
    uint64_t nextActivation = 1;
    template <class T>
    static void Remove(std::vector<T*>& v, T* x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }
};

CameraRegistry& Registry();

}  // namespace detail
}  // namespace vcam
