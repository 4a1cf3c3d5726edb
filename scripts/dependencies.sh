# Sourced by the build scripts: installs the Debian packages the project needs, when missing,
# and configures the build.

# What building and running the two programs needs.
program_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
)

# What the tests, the benchmarks, the fuzzing and the package checks need besides.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool
  dbus-daemon at-spi2-core python3-pyatspi
  attr dosfstools
  libfuse3-dev fuse3
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file lintian libglib2.0-bin
  systemd man-db samba-common-bin
)

# Installs what is missing: "program" for the programs alone, nothing for everything. Says so on
# standard error; what apt-get prints goes to standard output.
install_dependencies() {
  local wanted=("${program_packages[@]}")
  [ "${1:-}" = program ] || wanted+=("${test_packages[@]}")
  local missing=()
  local package
  for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installation des paquets Debian manquants : ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update 2>&1
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}" 2>&1
}

# The build folder ($BUILD_DIR, by default build/), shared by run.sh and test.sh: both compile with
# the same flags, so that either reuses what the other built.
build_dir=${BUILD_DIR:-build}
build_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIGNETRIX_WARNINGS_AS_ERRORS=ON)

# Configures the build folder for everything: the programs, the tests and the benchmarks.
prepare_build() {
  install_dependencies
  cmake -S . -B "$build_dir" "${build_flags[@]}" -DBUILD_TESTING=ON -DVIGNETRIX_BENCHMARKS=ON "$@"
}
