#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12. Idempotent: does nothing
# when everything is already there. Needs root (or sudo) only when something is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# apt, dpkg and perl complain about a locale that does not exist yet, and the one the tests want
# (zh_CN.UTF-8) is generated below; C.UTF-8 is always there.
export LC_ALL=C.UTF-8

packages=(
    cmake make g++ clang clang-format libclang-rt-14-dev googletest
    mingw-w64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 xvfb xdotool imagemagick x11-xserver-utils x11-utils xclip xauth
    locales fonts-wqy-microhei procps
    syncthing curl jq iproute2
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)

# apt's and locale-gen's own output goes to a log that is shown only when a step fails.
mkdir -p build
log=build/setup.log
: >"$log"
quietly() {
    "$@" >>"$log" 2>&1 && return
    cat "$log"
    echo "setup: failed: $*"
    exit 1
}

did=""
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    did=1
fi

# Wine maps LC_ALL=zh_CN.UTF-8 to code page 936 only when the locale exists.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
    echo "setup: generating the zh_CN.UTF-8 locale"
    quietly "${sudo_cmd[@]}" sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | quietly "${sudo_cmd[@]}" tee -a /etc/locale.gen
    quietly "${sudo_cmd[@]}" locale-gen zh_CN.UTF-8
    did=1
fi
[ -n "$did" ] || echo "setup: nothing to install (packages and the zh_CN.UTF-8 locale are in place)"
