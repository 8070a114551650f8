# Browser build (Emscripten): the libraries come from a prefix made by scripts/web_libs.sh,
# linked by path (emcc turns -lSDL2_mixer and friends into downloads of its own ports).
set(SKYHOP_WEB_PREFIX "" CACHE PATH "Prefix with the libraries built for the browser")
if(NOT EXISTS "${SKYHOP_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SKYHOP_WEB_PREFIX (${SKYHOP_WEB_PREFIX}) holds no libSDL2.a: run scripts/web_libs.sh")
endif()
set(P "${SKYHOP_WEB_PREFIX}")
# Debian's Emscripten pairs a compiler that has <coroutine> support with a libc++ that still
# only has <experimental/coroutine>: the compiler's complaint about that pairing is not ours.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(sky_web_lib target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths "")
  foreach(lib ${L_LIBS})
    list(APPEND paths "${P}/lib/${lib}")
  endforeach()
  target_link_libraries(${target} INTERFACE ${paths} ${L_DEPS})
  target_include_directories(${target} INTERFACE ${L_INCLUDES})
endfunction()

# Header-only libraries from the desktop's packages, seen through a folder of their own so the
# rest of /usr/include stays out of the browser build.
set(hdr "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${hdr}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "${hdr}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${hdr}/${dir}" SYMBOLIC)
  endif()
endforeach()

sky_web_lib(glm::glm INCLUDES "${hdr}")
sky_web_lib(nlohmann_json::nlohmann_json INCLUDES "${hdr}")
sky_web_lib(Threads::Threads)
sky_web_lib(ZLIB::ZLIB LIBS libz.a INCLUDES "${P}/include")
sky_web_lib(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES "${P}/include")
sky_web_lib(PNG::PNG LIBS libpng16.a INCLUDES "${P}/include" DEPS ZLIB::ZLIB)
sky_web_lib(GIF::GIF LIBS libgif.a INCLUDES "${P}/include")
sky_web_lib(PkgConfig::FREETYPE2 LIBS libfreetype.a INCLUDES "${P}/include/freetype2")
sky_web_lib(PkgConfig::HARFBUZZ2 LIBS libharfbuzz.a INCLUDES "${P}/include/harfbuzz" DEPS PkgConfig::FREETYPE2)
sky_web_lib(PkgConfig::FRIBIDI LIBS libfribidi.a INCLUDES "${P}/include/fribidi")
sky_web_lib(PkgConfig::FREETYPE DEPS PkgConfig::FREETYPE2)
sky_web_lib(PkgConfig::HARFBUZZ DEPS PkgConfig::HARFBUZZ2)
sky_web_lib(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES "${P}/include/SDL2" "${P}/include")
sky_web_lib(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES "${P}/include/SDL2" DEPS PkgConfig::SDL2)
# WebGL 2 through Emscripten's own GLES 3 headers.
sky_web_lib(PkgConfig::GLESV2)
sky_web_lib(PkgConfig::EGL)

# The game's try/catch must catch in the browser too. WebAssembly's own exceptions, not
# Emscripten's JavaScript ones: those send every call that may throw through a JavaScript
# trampoline, which cost a third of the start-up.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
