#pragma once
// Scene fields for the members of a component's style struct.
#include "engine/core/serialize/TypeRegistry.h"

namespace engine::detail {

// One member of a style struct as its own scene field.
template <class T, class Style, class V>
void StyleField(TypeBuilder<T>& b, const char* name, V Style::*member) {
    b.Property(name, [member](const T& t) { return t.style().*member; }, [member](T& t, V v) {
        Style s = t.style();
        s.*member = v;
        t.SetStyle(s);
    });
}

}  // namespace engine::detail
