# Writes SITE/index.html from PAGE with the sizes of the files its loading
# bar counts, then SITE/sw.js from TEMPLATE with the list of files to keep
# offline and a version made from their contents: a new build is a new
# service worker, which replaces the files the browser keeps.
file(SIZE ${SITE}/kidcards.wasm KIDCARDS_WASM_BYTES)
file(SIZE ${SITE}/kidcards.data KIDCARDS_FIRST_BYTES)
configure_file(${PAGE} ${SITE}/index.html @ONLY)

file(GLOB files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "^sw\\.js|\\.(gz|br)$")
list(SORT files)
set(digest "")
set(list "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND digest "${f}:${h}\n")
  string(APPEND list "  \"${f}\",\n")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 KIDCARDS_VERSION_TAG)
set(KIDCARDS_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
