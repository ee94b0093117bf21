# The browser build's outside libraries (included from Dependencies.cmake under emscripten).
#   HF_WEB_DEPS: prefix of Bullet and libsndfile built for the web (scripts/web.sh makes it)
# Header-only libraries come from the Debian packages' folders, each linked into a folder of its
# own so that no host system header can be picked up instead of emscripten's.
set(HF_WEB_DEPS "" CACHE PATH "prefix of the libraries built for the web")
if(NOT EXISTS "${HF_WEB_DEPS}/include/bullet/btBulletDynamicsCommon.h")
  message(FATAL_ERROR "HF_WEB_DEPS='${HF_WEB_DEPS}' holds no web build of Bullet; run scripts/web.sh")
endif()
set(HF_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${HF_WEB_HEADERS})
foreach(h fmt nlohmann stb)
  if(NOT EXISTS ${HF_WEB_HEADERS}/${h})
    file(CREATE_LINK /usr/include/${h} ${HF_WEB_HEADERS}/${h} SYMBOLIC)
  endif()
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(hf_fmt INTERFACE)
target_include_directories(hf_fmt SYSTEM INTERFACE ${HF_WEB_HEADERS})
target_compile_definitions(hf_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS hf_fmt)
add_library(hf_json INTERFACE)
target_include_directories(hf_json SYSTEM INTERFACE ${HF_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS hf_json)
# Settings live in the browser's local storage there (PlayerPrefsWeb.cpp).
add_library(hf_nosqlite INTERFACE)
add_library(SQLite::SQLite3 ALIAS hf_nosqlite)

add_library(hf_bullet INTERFACE)
target_include_directories(hf_bullet SYSTEM INTERFACE ${HF_WEB_DEPS}/include/bullet)
target_link_libraries(hf_bullet INTERFACE ${HF_WEB_DEPS}/lib/libBulletDynamics.a
                      ${HF_WEB_DEPS}/lib/libBulletCollision.a ${HF_WEB_DEPS}/lib/libLinearMath.a)
add_library(hf_sndfile INTERFACE)
target_include_directories(hf_sndfile SYSTEM INTERFACE ${HF_WEB_DEPS}/include)
target_link_libraries(hf_sndfile INTERFACE ${HF_WEB_DEPS}/lib/libsndfile.a)

add_library(hf_sdl2 INTERFACE)
add_library(hf_egl INTERFACE)
add_library(hf_gles INTERFACE)
target_link_options(hf_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
add_library(hf_openal INTERFACE)
target_link_libraries(hf_openal INTERFACE openal)
add_library(hf_stb INTERFACE)
target_include_directories(hf_stb SYSTEM INTERFACE ${HF_WEB_HEADERS}/stb)
# The page reads only the fonts and images bundled with it: stb's readers serve there (behind the
# engine's own PNG checks) instead of FreeType and libpng.
add_library(hf_freetype INTERFACE)
add_library(hf_png INTERFACE)
