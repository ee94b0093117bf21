/*
 * Supplies components with reflected fields of many kinds, and a runtime whose assets live in a
 * throwaway folder. Each component's static Reflect ties a field's string name to its member
 * through the TypeBuilder, while a few unregistered members only record what happened at run time.
 * A test writes files through its scratch folder, then works with the runtime built on that
 * folder. Restarting replaces the runtime but leaves the files in place, so data written before
 * can be read by a fresh one.
 */
#pragma once
// Components and a scratch asset folder shared by the serialization tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "tests/support/RuntimeFixture.h"

namespace sertest {

enum class Mode { Slow, Fast, Reverse };

class SerTarget : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SerTarget>& b) { b.Field("_hp", &SerTarget::_hp); }
    int _hp = 3;
};

class SerBase : public engine::Component {
public:
    // The 2.0f given here differs from the member's initializer of 1.0f, so a test can tell the
    // two values apart; keep them different.
    static void Reflect(engine::TypeBuilder<SerBase>& b) { b.Field("_speed", &SerBase::_speed, 2.0f); }
    float _speed = 1.0f;
};

class SerMover : public SerBase {
public:
    // Lists only the fields this class adds: _speed is registered by SerBase. The awake members
    // stay unregistered because they are observations, not data.
    static void Reflect(engine::TypeBuilder<SerMover>& b) {
        b.Field("_target", &SerMover::_target)
            .Field("_point", &SerMover::_point)
            .Field("_other", &SerMover::_other)
            .Field("_targets", &SerMover::_targets)
            .Field("_dir", &SerMover::_dir)
            .Field("_rot", &SerMover::_rot)
            .Field("_color", &SerMover::_color)
            .Field("_mode", &SerMover::_mode)
            .Field("_label", &SerMover::_label)
            .Field("_flag", &SerMover::_flag)
            .Field("_ints", &SerMover::_ints)
            .Field("_template", &SerMover::_template)
            .Field("_uv", &SerMover::_uv)
            .Field("_tint", &SerMover::_tint);
    }
    void Awake() override {
        // Tells three cases apart: -2 means Awake has not run, -1 that it ran with no target, and
        // any other value is the target's _hp at that moment, such as 3 for an untouched target.
        ++awakeCount;
        awakeSawTargetHp = _target ? _target->_hp : -1;
    }
    engine::Ref<SerTarget> _target;
    engine::Ref<engine::Transform> _point;
    engine::Ref<engine::GameObject> _other;
    std::vector<engine::Ref<SerTarget>> _targets;
    engine::Vector3 _dir;
    engine::Quaternion _rot;
    engine::Color _color;
    Mode _mode = Mode::Slow;
    std::string _label;
    bool _flag = false;
    std::vector<int> _ints;
    std::shared_ptr<engine::Prefab> _template;
    engine::Vector2 _uv;
    engine::Vector4 _tint;
    int awakeSawTargetHp = -2;
    // Shared by all instances and kept across runtimes, so compare it with a value read or set
    // beforehand.
    static inline int awakeCount = 0;
};

// A per-test asset root in the temp folder, with files written from strings.
class ScratchAssets {
public:
    ScratchAssets() {
        std::random_device rd;
        // The random number makes it unlikely that test processes running at once share a folder.
        _root = std::filesystem::temp_directory_path() / ("hf-assets-" + std::to_string(rd()));
        std::filesystem::create_directories(_root / "Scenes");
    }
    ~ScratchAssets() {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor.
        std::filesystem::remove_all(_root, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        auto p = _root / rel;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line endings exactly as given. The temporary stream closes at the end
        // of this statement, so the file is complete when Write returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};

// A headless runtime whose asset root is a scratch folder.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { runtime.reset(); }
    void Restart() {
        // Destroys the old runtime first; assignment alone would build the new one while the old
        // still lived.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.assetRoot = assets.root();
        runtime = std::make_unique<engine::Runtime>(o);
    }
    // Declared before the runtime so that it is destroyed after it, and the folder outlasts its
    // user.
    ScratchAssets assets;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace sertest
