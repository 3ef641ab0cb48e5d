# Debian packages the build, the tests and the window need; sourced by ./run and ./test.

# dpkg-dev: Debian's build flags (dpkg-buildflags) for every build, and the
# package's Depends (dpkg-shlibdeps), without which cpack refuses to pack.
PELIKOR_BUILD_PACKAGES=(cmake g++ ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libcli11-dev nlohmann-json3-dev
                        fonts-wine qt6-translations-l10n scdoc pkg-config librsvg2-bin
                        librtmidi-dev libjack-jackd2-dev libasound2-dev dpkg-dev libudev-dev libsqlite3-dev)
# The packaging tests build the .deb and check it with the validators, man,
# lintian, bash-completion and a MIME database of their own (shared-mime-info,
# gio of libglib2.0-bin); the MIDI tests run a JACK server of their own
# (jackd2, dummy driver, no sound device).
PELIKOR_TEST_PACKAGES=(libgtest-dev libbenchmark-dev dpkg-dev file desktop-file-utils appstream man-db lintian
                       bash-completion jackd2 shared-mime-info libglib2.0-bin)
# The Windows companion: the MinGW-w64 cross compiler, GoogleTest's sources to
# build for Windows, Wine to run the Windows tests in, unzip to look into the zip.
PELIKOR_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64 unzip)

# Installs whichever of the given packages are missing: directly as root,
# through sudo otherwise, or prints the apt-get line and fails.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get install -y ${missing[*]}"
  echo "Instaluji chybějící balíčky: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Nejprve je nainstalujte jako root:  $line" >&2
    return 1
  fi
}

# Configures and builds one of CMakePresets.json's presets (default, run,
# sanitize, windows), each into its own folder.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
}
