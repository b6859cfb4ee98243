#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12, by package name.
# Idempotent: when every package is present it prints nothing and does not touch apt.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

export DEBIAN_FRONTEND=noninteractive

host_packages=(
  cmake ninja-build make git pkg-config dpkg-dev ca-certificates
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  libz-mingw-w64-dev nlohmann-json3-dev googletest
  wine wine64 xvfb xauth wixl
  python3 python3-cryptography openssl bc
  # Authenticode signing of the installer (and of the self-update tests' programs).
  osslsigncode
  7zip zip unzip locales
  # Fonts with Chinese, Japanese, Korean and Thai glyphs for the installer's windows under Wine.
  fonts-wqy-zenhei fonts-thai-tlwg-ttf
)
i386_packages=(wine32:i386)

missing=()
for p in "${host_packages[@]}" "${i386_packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done

# deb-src entries of the same suites (main archive and security archive), so that
# `apt-get source` can fetch third-party sources, including security updates.
src_list=/etc/apt/sources.list.d/orva-deb-src.sources
need_update=0
src_targets=$(apt-get indextargets --format '$(SITE) $(RELEASE)' 'Created-By: Sources' 2>/dev/null | sort -u || true)
add_src_stanza() { # uri suites: appends one deb-src stanza to $src_list
  {
    if [ -s "$src_list" ]; then echo; fi
    echo "Types: deb-src"
    echo "URIs: $1"
    echo "Suites: $2"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } >> "$src_list"
  need_update=1
}
if ! grep -qE '/debian bookworm$' <<<"$src_targets"; then
  add_src_stanza http://deb.debian.org/debian "bookworm bookworm-updates"
fi
if ! grep -qE '/debian-security bookworm-security$' <<<"$src_targets"; then
  add_src_stanza http://deb.debian.org/debian-security bookworm-security
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "setup: installing ${missing[*]:-(package lists only)}"
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# The UTF-8 locales of the installer's 23 languages: Wine takes the user's UI language from
# LANG, and only for a locale the C library knows. The language tests and scripts/screenshots.sh
# start the installer with them.
ui_locales=(zh_TW zh_CN cs_CZ da_DK nl_NL en_US fi_FI fr_FR de_DE el_GR hu_HU it_IT ja_JP ko_KR
  nb_NO pl_PL pt_PT pt_BR ru_RU es_ES sv_SE th_TH tr_TR)
known_locales=$(locale -a 2>/dev/null)
for l in "${ui_locales[@]}"; do
  if ! grep -qx "$l.utf8" <<<"$known_locales"; then
    echo "setup: generating locale $l.UTF-8"
    localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
  fi
done
