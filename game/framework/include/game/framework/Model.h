#pragma once
// Model: base of the data side of a view-model pair; disposed by the view-model that holds it.
namespace hayfield {

class Model {
public:
    virtual ~Model() = default;
    // Releases what the model holds; nothing by default.
    virtual void Dispose() {}
};

}  // namespace hayfield
