# SDL_mixer for the window build: PkgConfig::SDL2_MIXER.
#
# Debian's SDL_mixer links every codec it knows (FluidSynth, and through it
# GLib, libinstpatch, libsndfile and readline; FLAC, MP3, Opus, MOD), all of
# them loaded and relocated at start: 2.2 MB of the menu's resident memory.
# Every shipped sound is Ogg Vorbis and a grown-up's recordings are WAV, so
# by default the program links SDL_mixer compiled from Debian's own source
# package with those two formats alone, Vorbis through libvorbisfile as
# Debian's build decodes it (the stb_vorbis copy in that source, which the
# browser build uses, ends every sound 512 samples early). scripts/debian-source.sh
# fetches the source once into the user's cache. Without it (no Debian
# archive to reach), or with KIDCARDS_LEAN_MIXER=OFF, Debian's library is
# linked, which plays the same sounds.
option(KIDCARDS_LEAN_MIXER "Link SDL_mixer built from Debian's source with WAV and Ogg Vorbis only" ON)
set(KIDCARDS_SDL_MIXER_SOURCE "" CACHE PATH "An unpacked SDL_mixer source tree (default: fetched from Debian)")

if(KIDCARDS_LEAN_MIXER AND NOT KIDCARDS_SDL_MIXER_SOURCE)
  execute_process(COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/debian-source.sh libsdl2-mixer
                  OUTPUT_VARIABLE fetched OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fetch_result
                  ERROR_VARIABLE fetch_errors)
  if(fetch_result EQUAL 0 AND IS_DIRECTORY "${fetched}")
    set(KIDCARDS_SDL_MIXER_SOURCE "${fetched}" CACHE PATH "An unpacked SDL_mixer source tree" FORCE)
  else()
    message(WARNING "linking Debian's SDL_mixer (with every codec): its source could not be fetched: ${fetch_errors}")
  endif()
endif()

if(KIDCARDS_LEAN_MIXER AND KIDCARDS_SDL_MIXER_SOURCE)
  set(M ${KIDCARDS_SDL_MIXER_SOURCE}/src)
  if(NOT EXISTS ${M}/codecs/music_ogg.c)
    message(FATAL_ERROR "KIDCARDS_SDL_MIXER_SOURCE=${KIDCARDS_SDL_MIXER_SOURCE} is not an SDL_mixer 2.6 source tree")
  endif()
  enable_language(C)
  message(STATUS "SDL_mixer: WAV and Ogg Vorbis, from ${KIDCARDS_SDL_MIXER_SOURCE}")
  add_library(kidcards_sdl_mixer STATIC
    ${M}/effect_position.c ${M}/effect_stereoreverse.c ${M}/effects_internal.c ${M}/mixer.c
    ${M}/music.c ${M}/utils.c ${M}/codecs/load_aiff.c ${M}/codecs/load_voc.c
    ${M}/codecs/mp3utils.c ${M}/codecs/music_wav.c ${M}/codecs/music_ogg.c)
  # Someone else's code: none of the project's warnings or instrumentation.
  set_property(TARGET kidcards_sdl_mixer PROPERTY COMPILE_OPTIONS -w)
  target_include_directories(kidcards_sdl_mixer PUBLIC ${KIDCARDS_SDL_MIXER_SOURCE}/include
                             PRIVATE ${M} ${M}/codecs)
  target_compile_definitions(kidcards_sdl_mixer PRIVATE BUILD_SDL MUSIC_WAV MUSIC_OGG)
  pkg_check_modules(MIXER_NEEDS REQUIRED IMPORTED_TARGET sdl2 vorbisfile)
  target_link_libraries(kidcards_sdl_mixer PUBLIC PkgConfig::MIXER_NEEDS)
  add_library(PkgConfig::SDL2_MIXER ALIAS kidcards_sdl_mixer)
else()
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
endif()
