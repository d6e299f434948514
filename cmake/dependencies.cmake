# Every third-party library, gathered into one interface target. Heavy headers (JSON, YAML,
# Beast, SDL, GL) are still included only by the few .cpp files that wrap them.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(tsl-ordered-map REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(Boost 1.81 EXACT REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(QV_PKG REQUIRED IMPORTED_TARGET
  sdl2 SDL2_image glesv2 egl freetype2 harfbuzz fribidi raqm fontconfig icu-uc icu-i18n
  openal bullet yaml-cpp pugixml libzip libcurl sqlite3 openssl libxcrypt libpng)
find_library(MCRYPT_LIBRARY mcrypt REQUIRED)
# The message bus of the desktop notifications: only the sources that speak to it see its
# headers (listed in CMakeLists.txt), so that every other file keeps the shared precompiled header.
pkg_check_modules(QV_DBUS REQUIRED dbus-1)

add_library(qv_thirdparty INTERFACE)
target_link_libraries(qv_thirdparty INTERFACE
  PkgConfig::QV_PKG fmt::fmt nlohmann_json::nlohmann_json tsl::ordered_map CLI11::CLI11 glm::glm
  Boost::headers ${MCRYPT_LIBRARY} ${QV_DBUS_LINK_LIBRARIES} Threads::Threads)

