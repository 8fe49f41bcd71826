# The browser build of the program: kidcards.js, kidcards.wasm and
# kidcards.data (the content, mounted at /content) in the folder site/ of
# the build, with the page, its manifest, icon and service worker beside
# them. site/ is what a web server serves.
set(page ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(kidcards PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(kidcards PRIVATE
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # SDL's sound needs $autoResumeAudioContext (it resumes the browser's
  # audio on the first tap) and $dynCall; read from a file, as CMake's link
  # scripts do not pass a "$" through.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library_functions.json
  "-sEXPORTED_FUNCTIONS=_main,_kidcards_back,_kidcards_inspect"
  "-sEXPORTED_RUNTIME_METHODS=ccall"
  -lidbfs.js
  --pre-js ${page}/pre.js
  --preload-file ${KIDCARDS_CONTENT_DIR}@/content)
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${KIDCARDS_CONTENT_DIR}/*)
set_property(TARGET kidcards APPEND PROPERTY LINK_DEPENDS ${page}/pre.js ${page}/library_functions.json ${content_files})

set(icons ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons)  # the desktop's icons
add_custom_command(TARGET kidcards POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${page}/index.html ${page}/manifest.webmanifest ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-256.png ${site}/icon-256.png
  COMMAND ${CMAKE_COMMAND} -E copy ${icons}/kidcards-512.png ${site}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${page}/sw.js -P ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.cmake
  VERBATIM)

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
