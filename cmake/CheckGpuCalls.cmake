# cmake -DROOT=<source tree> -P CheckGpuCalls.cmake: fails listing every GL call outside the GPU
# layer (engine/gpu) and the platform's context code (engine/platform), so GL stays in one room.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h
     ${ROOT}/engine/*.mm ${ROOT}/libs/*.cpp ${ROOT}/libs/*.h ${ROOT}/game/*.cpp ${ROOT}/game/*.h ${ROOT}/tools/*.cpp
     ${ROOT}/tools/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
list(FILTER files EXCLUDE REGEX "^engine/(gpu|platform)/")
set(found "")
foreach(f ${files})
  file(STRINGS ${ROOT}/${f} lines REGEX "(^|[^A-Za-z0-9_])gl[A-Z][A-Za-z0-9]*[ \t]*\\(|GLES[23]/gl")
  foreach(l ${lines})
    string(APPEND found "${f}: ${l}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "GL outside engine/gpu and engine/platform:\n${found}")
endif()
