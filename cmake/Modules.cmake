# hf_module(name folder DEPS ...): a shared library of every .cpp under folder (none: interface).
# Its public headers live in folder/include/folder/ (spelled "folder/X.h" by every user); the
# rest of the folder is its private part, on its own include path only ("detail/X.h").
# Under emscripten a module is a static library, linked whole into the page's program so that
# its static registrations survive (see app/CMakeLists.txt).
set(HF_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(HF_WARNINGS_AS_ERRORS)
  list(APPEND HF_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s own string concatenation
  # (a false -Wrestrict, GCC bug 105651); the warning says nothing about our code there.
  list(APPEND HF_WARNINGS -Wno-restrict)
endif()

# Sources of one platform only: files under a web/ folder are the browser's, and the files
# listed here are the desktop's (SDL2, EGL, SQLite, libvorbisfile) and stay out of the browser build.
if(EMSCRIPTEN)
  # Its library has coroutines only under std::experimental (engine/core/Coroutine.h).
  list(APPEND HF_WARNINGS -Wno-deprecated-experimental-coroutine)
  set(HF_PLATFORM_EXCLUDE "^engine/platform/(Window|SdlInput|GLContext|Rumble)\\.cpp$|^engine/core/PlayerPrefs\\.cpp$|^engine/audio/detail/VorbisDecode\\.cpp$")
else()
  set(HF_PLATFORM_EXCLUDE "(^|/)web/")
endif()

function(hf_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
    message(FATAL_ERROR "hf_module(${name}): no folder ${dir}")
  endif()
  set_property(GLOBAL APPEND PROPERTY HF_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY HF_MODULE_DIRS ${dir})
  file(GLOB_RECURSE rel RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER rel EXCLUDE REGEX "${HF_PLATFORM_EXCLUDE}")
  list(TRANSFORM rel PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE srcs)
  if(srcs AND EMSCRIPTEN)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir}/include PRIVATE ${CMAKE_SOURCE_DIR}/${dir})
    target_compile_options(${name} PRIVATE ${HF_WARNINGS} ${HF_FUZZ_FLAGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} Threads::Threads)
  elseif(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir}/include PRIVATE ${CMAKE_SOURCE_DIR}/${dir})
    target_compile_options(${name} PRIVATE ${HF_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} Threads::Threads)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    install(TARGETS ${name} LIBRARY DESTINATION ${HF_INSTALL_LIBDIR} COMPONENT game)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/${dir}/include)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# hf_header_check(): every module's public headers compile alone. One generated one-line source
# per header, in one object library built with every module's include paths and no optimisation.
function(hf_header_check)
  get_property(names GLOBAL PROPERTY HF_MODULES)
  get_property(dirs GLOBAL PROPERTY HF_MODULE_DIRS)
  set(srcs)
  foreach(dir ${dirs})
    file(GLOB_RECURSE hdrs RELATIVE ${CMAKE_SOURCE_DIR}/${dir}/include CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/include/*.h)
    foreach(h ${hdrs})
      string(REGEX REPLACE "\\.h$" ".cpp" cpp ${CMAKE_BINARY_DIR}/header_check/${h})
      file(CONFIGURE OUTPUT ${cpp} CONTENT "#include \"${h}\"\n")
      list(APPEND srcs ${cpp})
    endforeach()
  endforeach()
  add_library(hf_header_check OBJECT ${srcs})
  target_compile_options(hf_header_check PRIVATE ${HF_WARNINGS} -O0 -g0)
  target_link_libraries(hf_header_check PRIVATE ${names})
endfunction()

# hf_executable(name SOURCES ... DEPS ...)
function(hf_executable name)
  cmake_parse_arguments(E "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${E_SOURCES})
  target_compile_options(${name} PRIVATE ${HF_WARNINGS})
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  target_link_libraries(${name} PRIVATE ${E_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# hf_test_dir(folder DEPS ...): one test program of every .cpp under tests/<folder>.
function(hf_test_dir dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  hf_executable(${tname} SOURCES ${srcs} DEPS ${T_DEPS} hf_test_support GTest::gtest GTest::gmock)
  # One ENVIRONMENT value only: discovered tests get just a list's first entry. The leak checker's
  # settings live in the test programs themselves (tests/support/TestMain.cpp).
  gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "HF_ASSETS=${CMAKE_SOURCE_DIR}/assets"
    DISCOVERY_TIMEOUT 60)
endfunction()
