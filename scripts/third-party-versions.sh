# Pinned upstream versions of the third-party code built by scripts/build-third-party.sh.
# This file is the only place where those versions are chosen; it is sourced, not run.
#
# Only the upstream version is pinned. The Debian revision (e.g. "-10+deb12u15") is the newest
# one apt offers for that upstream version, so Debian point and security updates are picked up
# without editing this file; the exact Debian version used is recorded in the built prefix
# (versions.txt and orva-third-party.cmake). Any edit here gives a new cache key, i.e. a rebuild.
#
# Upstream version = Debian version without epoch, revision, repack suffix (+dfsg, .dfsg, +ds)
# and without the "<old>+really" prefix Debian uses when a version goes backwards.

# zlib source package: minizip (contrib/minizip) is built from it. The prebuilt target zlib
# (libz-mingw-w64-dev) must have the same upstream version.
ORVA_TP_ZLIB_VERSION=1.2.13

# curl source package: static libcurl, HTTP/HTTPS only, TLS through Schannel.
ORVA_TP_CURL_VERSION=7.88.1

# 7zip source package: 7z.dll (a zip extraction bundle). Debian version 22.01+really26.02+dfsg-...
ORVA_TP_7ZIP_VERSION=26.02

# googletest binary package (sources in /usr/src/googletest): GoogleTest and GoogleMock.
ORVA_TP_GOOGLETEST_VERSION=1.12.1
