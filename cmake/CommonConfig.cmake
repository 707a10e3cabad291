# Settings every Boxmoor target links through boxmoor_common.
add_library(boxmoor_common INTERFACE)
target_compile_features(boxmoor_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(boxmoor_common INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(boxmoor_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_BYTEARRAY)

if(BOXMOOR_WERROR)
  target_compile_options(boxmoor_common INTERFACE -Werror)
endif()

if(BOXMOOR_SANITIZE)
  target_compile_options(boxmoor_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(boxmoor_common INTERFACE -fsanitize=address,undefined)
endif()
if(BOXMOOR_TSAN)
  target_compile_options(boxmoor_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(boxmoor_common INTERFACE -fsanitize=thread)
endif()
if(BOXMOOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BOXMOOR_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(boxmoor_common INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(boxmoor_common INTERFACE -fsanitize=address,undefined)
endif()
if(BOXMOOR_HARDENED)
  target_compile_definitions(boxmoor_common INTERFACE _GLIBCXX_ASSERTIONS)
  target_compile_options(boxmoor_common INTERFACE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3
    -fstack-protector-strong)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# The binaries land in build/ itself, so the program is build/boxmoor.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
