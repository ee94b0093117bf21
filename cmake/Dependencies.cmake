# Outside libraries, all from Debian packages.
if(EMSCRIPTEN)
  # The browser build has its own set: emscripten's GL and OpenAL, libraries built for the web.
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
# Fonts and images from outside go through libraries that check what they read.
add_library(hf_freetype INTERFACE)
target_link_libraries(hf_freetype INTERFACE Freetype::Freetype)
target_compile_definitions(hf_freetype INTERFACE HF_FONTS_FREETYPE)
add_library(hf_png INTERFACE)
target_link_libraries(hf_png INTERFACE PNG::PNG)
target_compile_definitions(hf_png INTERFACE HF_IMAGES_LIBPNG)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(hf_bullet INTERFACE)
target_link_libraries(hf_bullet INTERFACE PkgConfig::BULLET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(hf_sdl2 INTERFACE)
target_link_libraries(hf_sdl2 INTERFACE PkgConfig::SDL2)

pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
add_library(hf_egl INTERFACE)
target_link_libraries(hf_egl INTERFACE PkgConfig::EGL)

pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
add_library(hf_gles INTERFACE)
target_link_libraries(hf_gles INTERFACE PkgConfig::GLES)

pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
add_library(hf_openal INTERFACE)
target_link_libraries(hf_openal INTERFACE PkgConfig::OPENAL)

pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
add_library(hf_sndfile INTERFACE)
target_link_libraries(hf_sndfile INTERFACE PkgConfig::SNDFILE PkgConfig::VORBISFILE)

# stb is header-only; its implementation is compiled once inside the module that uses it.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(hf_stb INTERFACE)
target_include_directories(hf_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# Video capture of the promo tools (engine/video only; nothing else links FFmpeg).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale)
add_library(hf_ffmpeg INTERFACE)
target_link_libraries(hf_ffmpeg INTERFACE PkgConfig::FFMPEG)
