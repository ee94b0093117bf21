#pragma once
// Sample count and shadow-map size per target (figures in docs/performance.md). On a software
// renderer 2x MSAA costs as much as 4x.
namespace engine {

struct RenderDefaults {
    int msaa;           // samples of the screen (1: none)
    int shadowMapSize;  // texels along a side
};

// Measured with bench_board_render, level 20 at 540x960 on llvmpipe (bench/render-two-cores.sh
// for the phone). Grass shades no coverage, so MSAA only smooths the edges of solid geometry
// (movers, hedges, the field's outline); the shadow map is redrawn only while casters move, so
// its size costs little per frame (512: -3%, 2048: +6% against 1024) and 1024 keeps the
// movers' shadows crisp on the board.

// Desktop window: 4x is cheap on desktop GPUs. Even on a software renderer (the window under
// Xvfb) it costs +70% a frame but the game still runs at 35 fps there.
inline constexpr RenderDefaults WINDOW_RENDER{.msaa = 4, .shadowMapSize = 1024};
// Headless capture (screenshots, promo video) on a software renderer: 4x costs +70% CPU a frame
// and about 12 MB of memory more, for edges a still picture barely shows.
inline constexpr RenderDefaults CAPTURE_RENDER{.msaa = 1, .shadowMapSize = 1024};
// Phones, measured as two renderer threads on two cores: 4x halves the frame rate there
// (65 -> 31 fps).
inline constexpr RenderDefaults PHONE_RENDER{.msaa = 1, .shadowMapSize = 1024};

}  // namespace engine
