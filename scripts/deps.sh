# Sourced by ./check and ./quillon: make sure the Debian packages named in
# "$@" are installed.  As root the missing ones are installed (one
# apt-get update first); otherwise they are named and we stop.
quillon_ensure_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them (apt-get install ${missing[*]}) or run this as root." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 || exit 1
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || exit 1
}

QUILLON_BUILD_PACKAGES=(cmake g++ ninja-build qt6-base-dev)
QUILLON_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libgmp-dev libmpfr-dev libmpc-dev
                       libqt6gui6 fonts-dejavu-core)
