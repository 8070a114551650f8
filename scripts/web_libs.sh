#!/usr/bin/env bash
# Builds the C libraries of the web build from Debian's source packages with Emscripten into a
# prefix kept outside the build folder. The prefix is keyed by the package versions, the
# compiler and this script, so later builds (and other work trees) reuse it.
# Prints the prefix on its last line.
set -euo pipefail

cache_root=${SKYHOP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyhop/web-libs}
jobs=${SKYHOP_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

SOURCES=(zlib libpng1.6 freetype giflib sqlite3 fribidi harfbuzz libsdl2 libsdl2-mixer)
CFLAGS_WEB="-O2"
# Raise when the recipe below changes what it produces, so old prefixes are not reused.
RECIPE=2

versions=""
for p in "${SOURCES[@]}"; do
  # Read whole outputs before cutting them: under pipefail a writer killed by an early `head`
  # would fail the script.
  v=$(apt-cache showsrc "$p" 2>/dev/null || true)
  v=$(awk '/^Version: /{print $2; exit}' <<<"$v")
  if [[ -z $v ]]; then
    echo "web libs: Debian has no source package $p (is there a deb-src entry? run scripts/web_deps.sh)" >&2
    exit 1
  fi
  versions+="$p=$v "
done
emcc_version=$(emcc --version)
key_text="$versions|${emcc_version%%$'\n'*}|$CFLAGS_WEB|recipe $RECIPE"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix="$cache_root/$key"
if [[ -f $prefix/.done ]]; then
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
# An interrupted build goes on from the last library it finished.
mkdir -p "$work/src" "$prefix"
echo "web libs: building $versions into $prefix" >&2
log() { "$@" >>"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }; }
cd "$work/src"
if [[ ! -f $work/.sources ]]; then
  rm -rf "$work/src"/*
  # Their chatter (NOTICE lines, one extraction report per package) goes to the build's log;
  # a failure shows its end.
  log apt-get source --download-only -q "${SOURCES[@]}"
  for dsc in *.dsc; do log dpkg-source --no-check -x "$dsc"; done
  touch "$work/.sources"
fi

srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" -print -quit; }
# step NAME: false when NAME was already built by an earlier, interrupted run.
step() {
  [[ -f $work/.step-$1 ]] && return 1
  echo "web libs: $1 ($(($(date +%s) - started)) s)" >&2
}
finished() { touch "$work/.step-$1"; }

export CFLAGS="$CFLAGS_WEB" CXXFLAGS="$CFLAGS_WEB"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

# zlib: the dfsg tarball trips its CMake file; its own configure works.
build_zlib() {
  d=$(srcdir zlib)
  (cd "$d" && log emconfigure ./configure --static --prefix="$prefix" && log emmake make -j"$jobs" libz.a &&
     log emmake make install)
}

build_libpng() {
  d=$(srcdir libpng1.6)
  log emcmake cmake -S "$d" -B "$work/png" "${cmake_common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DSKIP_INSTALL_PROGRAMS=ON
  log cmake --build "$work/png" -j"$jobs"
  log cmake --install "$work/png"
}

build_freetype() {
  d=$(srcdir freetype)
  log emcmake cmake -S "$d" -B "$work/ft" "${cmake_common[@]}" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  log cmake --build "$work/ft" -j"$jobs"
  log cmake --install "$work/ft"
}

# giflib's Makefile also builds its tools; only the library's files are wanted.
build_giflib() {
  d=$(srcdir giflib)
  mkdir -p "$work/gif"
  gif_objs=()
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    log emcc $CFLAGS_WEB -c "$d/$f.c" -o "$work/gif/$f.o"
    gif_objs+=("$work/gif/$f.o")
  done
  mkdir -p "$prefix/lib" "$prefix/include"
  log emar rcs "$prefix/lib/libgif.a" "${gif_objs[@]}"
  cp "$d/gif_lib.h" "$prefix/include/"
}

# sqlite3's source package carries no amalgamation: make it natively (tclsh), compile it once.
build_sqlite3() {
  d=$(srcdir sqlite3)
  mkdir -p "$work/sqlite-native"
  (cd "$work/sqlite-native" && log env -u CFLAGS -u CXXFLAGS "$d/configure" --disable-tcl && log make sqlite3.c)
  log emcc $CFLAGS_WEB -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$work/sqlite-native/sqlite3.c" -o "$work/sqlite3.o"
  log emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite-native/sqlite3.h" "$d/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$work/sqlite-native/sqlite3.h" "$prefix/include/"
}

# fribidi: its configure runs test programs, which this node cannot run; the tarball ships its
# tables, so the library's files are compiled directly.
build_fribidi() {
  d=$(srcdir fribidi)
  local v
  v=$(sed -n 's/^m4_define(fribidi_\(major\|minor\|micro\)_version, \([0-9]*\)).*/\2/p' "$d/configure.ac" | paste -sd.)
  mkdir -p "$work/fribidi" "$prefix/include/fribidi" "$prefix/lib/pkgconfig"
  sed -e "s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//" \
      -e "s/@FRIBIDI_VERSION@/$v/; s/@FRIBIDI_MAJOR_VERSION@/${v%%.*}/" \
      -e "s/@FRIBIDI_MINOR_VERSION@/$(echo "$v" | cut -d. -f2)/; s/@FRIBIDI_MICRO_VERSION@/${v##*.}/" \
      -e "s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/; s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//" \
      "$d/lib/fribidi-config.h.in" >"$work/fribidi/fribidi-config.h"
  local objs=()
  for f in "$d"/lib/*.c; do
    log emcc $CFLAGS_WEB -DHAVE_STRING_H=1 -DHAVE_STDLIB_H=1 -DSTDC_HEADERS=1 -DHAVE_MEMORY_H=1 -DHAVE_STRINGIZE=1 \
      -I"$work/fribidi" -I"$d/lib" -c "$f" -o "$work/fribidi/$(basename "$f" .c).o"
    objs+=("$work/fribidi/$(basename "$f" .c).o")
  done
  log emar rcs "$prefix/lib/libfribidi.a" "${objs[@]}"
  cp "$d"/lib/fribidi*.h "$work/fribidi/fribidi-config.h" "$prefix/include/fribidi/"
  printf 'prefix=%s\nName: fribidi\nDescription: Unicode bidi\nVersion: %s\nLibs: -L%s/lib -lfribidi\nCflags: -I%s/include/fribidi\n' \
    "$prefix" "$v" "$prefix" "$prefix" >"$prefix/lib/pkgconfig/fribidi.pc"
}

# harfbuzz: its single-file build, with FreeType for hb-ft.
build_harfbuzz() {
  d=$(srcdir harfbuzz)
  log em++ $CFLAGS_WEB -std=c++17 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -I"$prefix/include/freetype2" \
    -c "$d/src/harfbuzz.cc" -o "$work/harfbuzz.o"
  log emar rcs "$prefix/lib/libharfbuzz.a" "$work/harfbuzz.o"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$d"/src/hb*.h "$prefix/include/harfbuzz/"
}

build_sdl2() {
  d=$(srcdir libsdl2)
  log emcmake cmake -S "$d" -B "$work/sdl" "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF
  log cmake --build "$work/sdl" -j"$jobs"
  log cmake --install "$work/sdl"
}

# SDL_mixer with its built-in Ogg Vorbis decoder and WAV only: no other library to port.
build_sdl2_mixer() {
  d=$(srcdir libsdl2-mixer)
  log emcmake cmake -S "$d" -B "$work/mixer" "${cmake_common[@]}" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
  log cmake --build "$work/mixer" -j"$jobs"
  log cmake --install "$work/mixer"
}

started=$(date +%s)
if step zlib; then build_zlib; finished zlib; fi
if step libpng; then build_libpng; finished libpng; fi
if step freetype; then build_freetype; finished freetype; fi
if step giflib; then build_giflib; finished giflib; fi
if step sqlite3; then build_sqlite3; finished sqlite3; fi
if step fribidi; then build_fribidi; finished fribidi; fi
if step harfbuzz; then build_harfbuzz; finished harfbuzz; fi
if step SDL2; then build_sdl2; finished SDL2; fi
if step SDL2_mixer; then build_sdl2_mixer; finished SDL2_mixer; fi

echo "$versions" >"$prefix/.versions"
echo "$(($(date +%s) - started))" >"$prefix/.build-seconds"
touch "$prefix/.done"
rm -rf "$work"
echo "web libs: done in $(cat "$prefix/.build-seconds") s" >&2
echo "$prefix"
