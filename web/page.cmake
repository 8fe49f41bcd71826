# The browser build of the program: kidcards.js and kidcards.wasm, the
# content in two packages (kidcards.data, what the first screens need,
# unpacked before the program starts; kidcards-rest.data, fetched after its
# first frame), in the folder site/ of the build, with the page, its
# manifest, icon and service worker beside them. site/ is what a web server
# serves.
set(page ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(kidcards PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(kidcards PRIVATE
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # No WebGL extension enabled unasked: SDL's 2D drawing needs none, and
  # enabling every one the browser has (the default) took some 20 ms of the start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's sound needs $autoResumeAudioContext (it resumes the browser's
  # audio on the first tap) and $dynCall; read from a file, as CMake's link
  # scripts do not pass a "$" through.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library_functions.json
  "-sEXPORTED_FUNCTIONS=_main,_kidcards_back,_kidcards_inspect,_kidcards_content_arrived"
  "-sEXPORTED_RUNTIME_METHODS=ccall"
  -lidbfs.js
  --pre-js ${page}/pre.js)
set_property(TARGET kidcards APPEND PROPERTY LINK_DEPENDS ${page}/pre.js ${page}/library_functions.json)

# What the splash's first frame draws; then, at the front of the rest, what
# the menu shows and plays (sound starts only at the first tap). A file of
# the rest that a screen asks for before it has arrived is drawn or played
# once it has.
# The packs' words too: the card language is set over the scene at its start.
set(KIDCARDS_FIRST_CONTENT scene.json scripts fonts/NotoSans-Regular.ttf pictures/ui/splash.png
    lang/en/words.txt lang/ur/words.txt)
set(KIDCARDS_SOON_CONTENT pictures/ui pictures/icons sounds/music fonts)
find_program(KIDCARDS_NODE NAMES node nodejs REQUIRED)
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${KIDCARDS_CONTENT_DIR}/*)
add_custom_command(OUTPUT ${site}/kidcards.data ${site}/kidcards-rest.data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${KIDCARDS_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/pack-content.mjs ${KIDCARDS_CONTENT_DIR}
          ${site}/kidcards.data ${site}/kidcards-rest.data ${KIDCARDS_FIRST_CONTENT} --then ${KIDCARDS_SOON_CONTENT}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/pack-content.mjs ${content_files}
  VERBATIM)

set(icons ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons)  # the desktop's icons
add_custom_command(OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${page}/index.html ${page}/manifest.webmanifest ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-256.png ${site}/icon-256.png
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-512.png ${site}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${page}/sw.js -P ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.cmake
  DEPENDS kidcards ${site}/kidcards.data ${site}/kidcards-rest.data ${page}/index.html ${page}/manifest.webmanifest
          ${page}/sw.js ${icons}/kidcards-256.png ${icons}/kidcards-512.png ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.cmake
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${site}/sw.js)

# The bare SDL2 page that web/bench.mjs measures the program's first frame
# against, in baseline/ of the build.
add_executable(web_baseline ${CMAKE_CURRENT_SOURCE_DIR}/bench/web_baseline.cpp)
target_link_libraries(web_baseline PRIVATE PkgConfig::SDL2)
set_target_properties(web_baseline PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/baseline)
target_link_options(web_baseline PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library_functions.json
  --preload-file ${KIDCARDS_CONTENT_DIR}/pictures/ui/splash.png@/picture.png)
add_custom_command(TARGET web_baseline POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/bench/web_baseline.html ${CMAKE_BINARY_DIR}/baseline/index.html
  VERBATIM)
