#include "MoverSign.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/board/Look.h"
#include "game/effects/Billboard.h"

namespace hayfield {

namespace {
constexpr int SIZE = 64;
constexpr float WORLD_SIZE = 0.42f;
constexpr float HEIGHT = 1.12f;  // above the cab's roof, clear of the breathing body

// A badge: white rim, the mover's colour, and a white saw blade in the middle.
std::shared_ptr<engine::Texture2D> BadgeTexture(engine::Color fill) {
    auto tex = std::make_shared<engine::Texture2D>(SIZE, SIZE);
    const float c = (SIZE - 1) * 0.5f;
    const engine::Color rim = engine::Color::white(), blade = engine::Color(1, 1, 1, 0.95f);
    const engine::Color shade = engine::Color::Lerp(fill, engine::Color::black(), 0.25f);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            // Eight teeth: the blade's radius swells where a tooth stands.
            float tooth = 12.5f + 3.5f * std::max(0.0f, std::cos(a * 8.0f));
            engine::Color px;
            if (r <= 6.0f) px = fill;
            else if (r <= tooth) px = blade;
            else if (r <= 25.0f) px = r > 22.5f ? shade : fill;
            else if (r <= 31.0f) px = rim;
            else px = engine::Color::clear();
            // A pixel of soft edge keeps the outer circle smooth at a distance.
            if (r > 30.0f && r <= 31.0f) px.a *= 31.0f - r;
            tex->SetPixel(x, y, px);
        }
    tex->Apply();
    return tex;
}
}  // namespace

engine::GameObject* BuildMoverSign(engine::Transform* mover, engine::Color color) {
    engine::GameObject* sign = look::Child(mover, "Sign", {0, HEIGHT, 0});
    auto* sprite = sign->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprite::Create(BadgeTexture(color), SIZE / WORLD_SIZE));
    sprite->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    sign->AddComponent<Billboard>();
    return sign;
}

}  // namespace hayfield
