find_package(PkgConfig REQUIRED)

# What src/platform/ stands on. No other layer sees these headers.
add_library(vesk_third_party INTERFACE)

function(vesk_require)
    foreach(module ${ARGN})
        pkg_check_modules(${module} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${module})
        target_link_libraries(vesk_third_party INTERFACE PkgConfig::${module})
    endforeach()
endfunction()

# Scripts. With the C build of Lua, an error would skip the destructors of the C++ frames that it leaves.
vesk_require(lua5.4-c++)
vesk_require(protobuf libffi)
# By name, since their pkg-config files would bring in the C build of Lua.
target_link_libraries(vesk_third_party INTERFACE lua5.4-lpeg lua5.4-socket)

# Text and data
vesk_require(fmt zlib libzip libcrypto libpcre2-8)

# Network
vesk_require(libcurl)

# Drawing
vesk_require(freetype2)
vesk_require(egl glesv2 libpng libturbojpeg sdl2)

# World. Only Bullet's collision library is used, and Recast has no pkg-config file.
target_include_directories(vesk_third_party SYSTEM INTERFACE /usr/include/bullet)
target_link_libraries(vesk_third_party INTERFACE BulletCollision LinearMath Recast Detour)

# Media
vesk_require(libavformat libavcodec libswscale libswresample libavutil)
