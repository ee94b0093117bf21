#pragma once
// Sample count and shadow-map size per target, picked with bench_board_render on level 20
// (figures in docs/performance.md). On a software renderer 2x MSAA costs as much as 4x.
namespace engine {

struct RenderDefaults {
    int msaa;           // samples of the screen (1: none; grass then clips in its shader)
    int shadowMapSize;  // texels along a side
};

// Desktop window: 4x is cheap on desktop GPUs; the ground no longer fills the shadow map, so
// 1024 texels hold the movers' shadows.
inline constexpr RenderDefaults WINDOW_RENDER{.msaa = 4, .shadowMapSize = 1024};
// Headless capture (screenshots, promo video) on a software renderer: 4x MSAA costs 60% more
// CPU a frame and 12 MB, a 2048 map another 12 MB (level 20 peaks over 200 MB with either). The
// board was drawn single-sampled through the outline effect's image until that effect stopped
// running on frames without an outline, so 1x keeps the pictures as they were.
inline constexpr RenderDefaults CAPTURE_RENDER{.msaa = 1, .shadowMapSize = 1024};
// Phones, measured as two renderer threads on two cores: 4x MSAA halves the frame rate there.
inline constexpr RenderDefaults PHONE_RENDER{.msaa = 1, .shadowMapSize = 1024};

}  // namespace engine
