# The browser build of the program: kidcards.js and kidcards.wasm, the
# content in three packages (below), in the folder site/ of the build, with
# the page, its manifest, icons, splash picture and service worker beside
# them, and gzipped copies. site/ is what a web server serves.
set(page ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(kidcards PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(kidcards PRIVATE
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1
  # The menu and any level run in 24 MB (docs/web.md): 32 MB leaves room
  # without growing, where 64 MB was twice what the page ever used.
  -sINITIAL_MEMORY=33554432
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

# The content packages, fetched in this order: what the splash's first frame
# draws (kidcards.data, unpacked before the program starts); what the menu
# shows and plays, in the order listed (kidcards-menu.data, fetched after the
# first frame: the menu's background and tiles' backdrops, its icons, the
# other pictures of pictures/ui, the bold font, the music, which starts only
# at the first tap); then the rest (kidcards-rest.data, the levels). A file a
# screen asks for before it has arrived is drawn or played once it has.
# The packs' words are in the first package too: the card language is set
# over the scene at its start.
set(KIDCARDS_FIRST_CONTENT scene.json scripts fonts/NotoSans-Regular.ttf pictures/ui/splash.png
    lang/en/words.txt lang/ur/words.txt)
set(KIDCARDS_MENU_CONTENT pictures/ui/menu_bg.png pictures/skins/backdrop0.png pictures/skins/backdrop1.png
    pictures/skins/backdrop2.png pictures/skins/backdrop3.png pictures/skins/backdrop4.png
    pictures/skins/backdrop5.png pictures/icons pictures/ui fonts/NotoSans-Bold.ttf sounds/music)
find_program(KIDCARDS_NODE NAMES node nodejs REQUIRED)
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${KIDCARDS_CONTENT_DIR}/*)
set(packages ${site}/kidcards.data ${site}/kidcards-menu.data ${site}/kidcards-rest.data)
add_custom_command(OUTPUT ${packages}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${KIDCARDS_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/pack-content.mjs ${KIDCARDS_CONTENT_DIR}
          ${site}/kidcards.data ${KIDCARDS_FIRST_CONTENT} ${site}/kidcards-menu.data ${KIDCARDS_MENU_CONTENT}
          ${site}/kidcards-rest.data
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/pack-content.mjs ${content_files}
  VERBATIM)

set(icons ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons)  # the desktop's icons
# The page is written with the sizes of what it waits for (its loading bar
# counts them), the service worker with the list of files and their digest,
# then each file that compresses gets a gzipped copy beside it (FILE.gz),
# which web/serve.mjs sends to a browser that takes gzip.
add_custom_command(OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${page}/manifest.webmanifest ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-256.png ${site}/icon-256.png
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-512.png ${site}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E copy ${KIDCARDS_CONTENT_DIR}/pictures/ui/splash.png ${site}/splash.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DPAGE=${page}/index.html -DTEMPLATE=${page}/sw.js
          -P ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.cmake
  COMMAND ${KIDCARDS_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/compress-site.mjs ${site}
  DEPENDS kidcards ${packages} ${page}/index.html ${page}/manifest.webmanifest
          ${page}/sw.js ${icons}/kidcards-256.png ${icons}/kidcards-512.png ${KIDCARDS_CONTENT_DIR}/pictures/ui/splash.png
          ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.cmake ${CMAKE_CURRENT_SOURCE_DIR}/web/compress-site.mjs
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
