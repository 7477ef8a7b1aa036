# Shared by ./run and ./test: installs the Debian packages the build needs.
PACKAGES="cmake g++ make pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev libsqlite3-dev sqlite3 libsodium-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 fonts-urw-base35 poppler-utils xvfb xauth metacity libxcb1-dev locales pulseaudio pulseaudio-utils"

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

# The tests also run the program under a decimal-comma locale and a US one;
# generates those two where the machine does not have them.
TEST_LOCALES="de_DE.UTF-8 en_US.UTF-8"

ensure_locales() {
  local missing=""
  for l in $TEST_LOCALES; do
    locale -a 2>/dev/null | grep -qix "$(echo "${l%%.*}.utf8")" || missing="$missing $l"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    for l in $missing; do
      echo "Generating locale $l"
      localedef -i "${l%%.*}" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l" || {
        echo "localedef failed for $l" >&2; return 1; }
    done
  else
    echo "Missing locales. Generate them with:" >&2
    for l in $missing; do echo "  sudo localedef -i ${l%%.*} -c -f UTF-8 $l" >&2; done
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
