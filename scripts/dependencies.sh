# Sourced by the build scripts: installs the Debian packages the project needs, when missing,
# and configures the build.

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool
  dbus-daemon at-spi2-core python3-pyatspi
  attr dosfstools
  libfuse3-dev fuse3
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  systemd man-db
)

install_dependencies() {
  local missing=()
  local package
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Installs what is missing and configures the build folder ($BUILD_DIR, by default build/).
prepare_build() {
  install_dependencies
  build_dir=${BUILD_DIR:-build}
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
