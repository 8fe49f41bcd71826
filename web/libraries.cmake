# The libraries the SDL backend links in the browser build: the static
# builds that web/build-deps.sh made in the prefix KIDCARDS_WEB_DEPS. They
# form one target under the name pkg-config gives them on the desktop, so
# the rest of the build is the same for both.
set(KIDCARDS_WEB_DEPS "" CACHE PATH "the prefix that web/build-deps.sh printed")
if(NOT EXISTS "${KIDCARDS_WEB_DEPS}/built-from.txt")
  message(FATAL_ERROR "KIDCARDS_WEB_DEPS='${KIDCARDS_WEB_DEPS}' is not a prefix made by web/build-deps.sh")
endif()
set(libraries)
foreach(name SDL2_ttf harfbuzz freetype SDL2_mixer SDL2_image SDL2)
  list(APPEND libraries "${KIDCARDS_WEB_DEPS}/lib/lib${name}.a")
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KIDCARDS_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${libraries}")
