/*
 * Keeps a ring of per-frame times for named blocks. EndFrame moves the running totals into the
 * next slot and zeroes them; Average and Max read the filled slots back through Milliseconds.
 */
#include "engine/core/BlockTimers.h"

#include <algorithm>

namespace engine {

int BlockTimers::Id(std::string_view name) {
    for (int i = 0; i < _count; ++i)
        if (_names[static_cast<size_t>(i)] == name) return i;
    // With the table full a new name gets -1, which Milliseconds answers with 0.
    if (_count == MAX_BLOCKS) return -1;
    _names[static_cast<size_t>(_count)] = std::string(name);
    return _count++;
}

void BlockTimers::EndFrame() {
    if (!_enabled) return;
    _head = (_head + 1) % HISTORY;
    for (int i = 0; i < MAX_BLOCKS; ++i) {
        _history[static_cast<size_t>(i)][static_cast<size_t>(_head)] = static_cast<float>(_current[static_cast<size_t>(i)]);
        _current[static_cast<size_t>(i)] = 0;
    }
    _frames = std::min(_frames + 1, HISTORY);
}

float BlockTimers::Milliseconds(int id, int ago) const {
    if (id < 0 || id >= _count || ago < 0 || ago >= _frames) return 0;
    // HISTORY is added to keep the index from going negative: were it 8, head 1 and ago 3 would
    // give slot 6.
    int slot = (_head - ago + HISTORY) % HISTORY;
    return _history[static_cast<size_t>(id)][static_cast<size_t>(slot)];
}

float BlockTimers::Average(int id) const {
    if (_frames == 0) return 0;
    float sum = 0;
    for (int i = 0; i < _frames; ++i) sum += Milliseconds(id, i);
    return sum / static_cast<float>(_frames);
}

float BlockTimers::Max(int id) const {
    float m = 0;
    for (int i = 0; i < _frames; ++i) m = std::max(m, Milliseconds(id, i));
    return m;
}

}  // namespace engine
