#!/usr/bin/env bash
# Set-up, build and run in one place, so the README's two commands stay two commands.
#   tools/dev.sh play [tilestack flags]   install what is missing, build, start the game
#   tools/dev.sh test                     install what is missing, build, run the whole suite
#   tools/dev.sh build [preset]           install what is missing and build only
#   tools/dev.sh package                  install what is missing, build the Debian package from debian/
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build git pkg-config
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libfontconfig-dev libx11-dev nlohmann-json3-dev libsqlite3-dev sqlite3 zlib1g-dev
  libcurl4-openssl-dev libdbus-1-dev
  fonts-dejavu-core fonts-font-awesome
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils clang libclang-rt-dev
  desktop-file-utils appstream gettext)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local preset="${1:-release}"
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build "build/$preset" --parallel "$(nproc)" ${2:+--target "$2"}
}

cmd="${1:-play}"
shift || true
case "$cmd" in
  play)
    install_missing
    build release
    exec build/release/app/tilestack "$@"
    ;;
  test)
    install_missing
    # Warnings are errors here, in both builds: a new warning fails the run instead of scrolling past.
    cmake --preset release -DTILESTACK_WERROR=ON >/dev/null
    build release
    ctest --test-dir build/release --output-on-failure --parallel "$(nproc)" --timeout 600
    # The fuzz targets link (with clang and the sanitizers) and run their seed corpora, so a
    # target that stops linking, or a seed that a sanitizer reports, fails here.
    cmake --preset fuzz -DTILESTACK_WERROR=ON >/dev/null
    build fuzz fuzz_all
    # ctest prints "100% tests passed, 0 tests failed out of N" as its closing line.
    ctest --test-dir build/fuzz --output-on-failure --parallel "$(nproc)" --timeout 600 -R '^fuzz_.*_seeds$'
    ;;
  build)
    install_missing
    build "${1:-release}"
    ;;
  package)
    # The same .deb as "dpkg-buildpackage -us -uc -b" builds (it is that), moved from the parent
    # folder, where dpkg puts it, into build/package/.
    install_missing debhelper dpkg-dev
    version=$(dpkg-parsechangelog -S Version)
    arch=$(dpkg-architecture -q DEB_HOST_ARCH)
    dpkg-buildpackage -us -uc -b
    mkdir -p build/package
    for f in "../tilestack_${version}_${arch}.deb" "../tilestack_${version}_${arch}.buildinfo" \
             "../tilestack_${version}_${arch}.changes" "../tilestack-dbgsym_${version}_${arch}.deb"; do
      [ -e "$f" ] && mv "$f" build/package/
    done
    echo "built build/package/tilestack_${version}_${arch}.deb"
    ;;
  *)
    echo "usage: tools/dev.sh play|test|build|package [args]" >&2
    exit 2
    ;;
esac
