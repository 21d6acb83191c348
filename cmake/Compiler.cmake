set(VESK_SANITIZER "" CACHE STRING "A value for -fsanitize=, or empty")

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Shared by the compiler, the precompiled header and the binding generator.
#   -ffp-contract=off            a fused multiply-add would give other bits than a peer's device does
#   -fno-c++-static-destructors  FrameLoop::Quit tears down in a known order; nothing is left to the order of exit()
set(VESK_FLAGS -std=c++20 -pthread -ffp-contract=off -fno-c++-static-destructors -gline-tables-only -gdwarf-4
    -ffile-compilation-dir=.)
if(VESK_SANITIZER)
    list(APPEND VESK_FLAGS -O1 -fsanitize=${VESK_SANITIZER} -fno-sanitize-recover=all -fno-omit-frame-pointer
        -D_GLIBCXX_ASSERTIONS -fno-sanitize=pointer-overflow) # RapidJSON adds offsets to null.
    add_link_options(-fsanitize=${VESK_SANITIZER})
else()
    list(APPEND VESK_FLAGS -O2)
endif()

add_compile_options(${VESK_FLAGS} -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
add_link_options(-pthread -fuse-ld=mold)

find_program(CCACHE ccache REQUIRED)
set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})

# The precompiled header names system headers only and has no source file of its own. That makes it the same bytes in
# every checkout, so that checkouts share one ccache.
set(VESK_PCH ${PROJECT_BINARY_DIR}/system.pch)
set(headers algorithm array atomic chrono cmath condition_variable coroutine cstring deque filesystem functional future
    map memory mutex numeric optional ranges set span string string_view thread unordered_map unordered_set utility variant
    vector fmt/format.h tsl/ordered_map.h)
list(TRANSFORM headers PREPEND -include)
add_custom_command(OUTPUT ${VESK_PCH}
    COMMAND ${CMAKE_CXX_COMPILER} ${VESK_FLAGS} ${headers} -fpch-instantiate-templates -Xclang -fno-pch-timestamp
        -x c++-header /usr/include/stdc-predef.h -o ${VESK_PCH} -MD -MF ${VESK_PCH}.d
    DEPFILE ${VESK_PCH}.d
    WORKING_DIRECTORY /
    COMMENT "Precompiling the system headers"
    VERBATIM)
add_custom_target(vesk_pch DEPENDS ${VESK_PCH})
