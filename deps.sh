# Shared by ./run and ./test: installs the Debian packages the build needs.
PACKAGES="cmake g++ make pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev libsqlite3-dev sqlite3 libsodium-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 fonts-urw-base35 poppler-utils xvfb xauth"

ensure_packages() {
  local missing=""
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
      echo "apt-get install failed for:$missing" >&2; return 1; }
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    return 1
  fi
}

# build_project DIR [CMAKE-OPTION...]
build_project() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$dir" -j"$(nproc)"
}
