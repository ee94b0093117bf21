#pragma once
// Storage for many objects of one type at fixed addresses, handed out from contiguous blocks in
// creation order (freed cells are reused first). Objects that are walked together each step then
// sit next to each other instead of between whatever else the heap held when they were made.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine::detail {

template <class T, size_t Align = alignof(T), size_t PerBlock = 64>
class Slab {
public:
    Slab() = default;
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;
    // Objects still alive are not destroyed here: their owner deletes each one first.
    ~Slab() = default;

    template <class... Args>
    T* New(Args&&... args) {
        void* cell;
        if (!_free.empty()) {
            cell = _free.back();
            _free.pop_back();
        } else {
            if (_used == _blocks.size() * PerBlock) _blocks.push_back(std::make_unique<Cell[]>(PerBlock));
            cell = &_blocks[_used / PerBlock][_used % PerBlock];
            ++_used;
        }
        return ::new (cell) T(std::forward<Args>(args)...);
    }
    void Delete(T* p) {
        if (!p) return;
        p->~T();
        _free.push_back(p);
    }

private:
    struct alignas(Align > alignof(T) ? Align : alignof(T)) Cell {
        std::byte bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Cell[]>> _blocks;
    std::vector<void*> _free;
    size_t _used = 0;
};

}  // namespace engine::detail
