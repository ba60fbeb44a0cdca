# The libraries that scripts/setup installs, as the targets ZLIB::ZLIB, PNG::PNG, JPEG::JPEG,
# PkgConfig::minizip and PkgConfig::lcms2.

set(STRATIFY_DEPS ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "What scripts/setup put in place")

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(lcms2 REQUIRED IMPORTED_TARGET lcms2)
