#!/usr/bin/env bash
# Builds the third-party target libraries (i686 Windows, mingw-w64 posix) from Debian source
# packages into a cache outside the source tree, and prints the prefix as the last stdout line:
#
#   prefix=$(scripts/build-third-party.sh | tail -n1)
#   cmake -DORVA_THIRD_PARTY_DIR="$prefix" ...
#
# Prefix: ${ORVA_THIRD_PARTY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orva-installer/third-party}/<key>
# where <key> is a short hash of scripts/third-party-versions.sh, this script and the CMake
# toolchain file. When that prefix is complete (stamp file written last) nothing is done.
#
# Contents of the prefix:
#   lib/libminizip.a, include/minizip/*.h  minizip from the zlib source package (64-bit API,
#                                          iowin32), against Debian's target zlib (libz.a)
#   lib/libcurl.a, include/curl/*.h        static libcurl: HTTP and HTTPS only, Schannel TLS,
#                                          without what a plain GET never uses (cookies, MIME,
#                                          netrc, alt-svc, HSTS, DoH, digest and NTLM
#                                          authentication, date parsing, the option list);
#                                          consumers define CURL_STATICLIB
#   bin/7z.dll                             the zip format's extraction with every zip method (a bundle
#                                          of its own, no encoders), only system DLL imports
#   lib/libgtest*.a, lib/libgmock*.a       GoogleTest/GoogleMock from /usr/src/googletest
#   orva-third-party.cmake                 versions and link data, read by cmake/ThirdParty.cmake
#   versions.txt, share/licenses/          record of what was built, Debian copyright files
#
# Options:
#   --print-prefix  print the prefix without building; exit status 1 when it is not built yet
#   --force         rebuild even when the prefix is complete
# Environment:
#   ORVA_THIRD_PARTY_CACHE  cache root (see above)
#   ORVA_THIRD_PARTY_JOBS   parallel jobs (default: nproc)
# Needs the packages and deb-src entries of scripts/setup-debian.sh.
set -euo pipefail

usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"
}

mode=build
case "${1:-}" in
  "") ;;
  --print-prefix) mode=print ;;
  --force) mode=force ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac

export LC_ALL=C
# Host build settings from the caller's environment must not leak into the cross builds.
unset CC CXX CPP CFLAGS CXXFLAGS CPPFLAGS LDFLAGS LIBS MAKEFLAGS MFLAGS MAKELEVEL \
  CMAKE_GENERATOR CMAKE_TOOLCHAIN_FILE CMAKE_PREFIX_PATH PKG_CONFIG_PATH

script=$(readlink -f "${BASH_SOURCE[0]}")
script_dir=$(dirname "$script")
repo_dir=$(dirname "$script_dir")
versions_file=$script_dir/third-party-versions.sh
toolchain_file=$repo_dir/cmake/toolchain-mingw-i686.cmake
# shellcheck source=scripts/third-party-versions.sh
source "$versions_file"

# The key must stay in sync with the check in cmake/ThirdParty.cmake (same files, same order).
key=$(cat "$versions_file" "$script" "$toolchain_file" | sha256sum | cut -c1-12)
cache_root=${ORVA_THIRD_PARTY_CACHE:-${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/orva-installer/third-party}
prefix=$cache_root/$key
stamp=$prefix/.orva-third-party-complete

if [ "$mode" = print ]; then
  echo "$prefix"
  [ -f "$stamp" ]
  exit
fi
if [ "$mode" = build ] && [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
if ! flock -n 9; then
  echo "third-party: waiting for another build of $prefix" >&2
  flock 9
fi
if [ "$mode" = build ] && [ -f "$stamp" ]; then # finished by the run we waited for
  echo "$prefix"
  exit 0
fi

# From here on all output goes to the log; fd 3 is stdout, fd 4 is stderr.
log=$cache_root/$key.log
work=$(mktemp -d "$cache_root/.work-$key.XXXXXX")
exec 3>&1 4>&2 >"$log" 2>&1
start=$SECONDS

on_exit() {
  local rc=$?
  rm -rf "$work"
  if [ $rc -ne 0 ]; then
    {
      echo "third-party: FAILED (exit $rc); last lines of $log:"
      tail -n 40 "$log" | sed 's/^/  | /'
    } >&4
  fi
}
trap on_exit EXIT

note() { echo "third-party: $*" >&4; }
section() { printf '\n==== %s ====\n' "$*"; note "$*"; }
die() {
  echo "error: $*"
  echo "third-party: error: $*" >&4
  exit 1
}
run() {
  echo "+ $*"
  "$@"
}

triple=i686-w64-mingw32
sysroot=/usr/$triple
cc=$triple-gcc-posix
cxx=$triple-g++-posix
ar=$triple-ar
ranlib=$triple-ranlib
strip=$triple-strip
objdump=$triple-objdump
windres=$triple-windres
jobs=${ORVA_THIRD_PARTY_JOBS:-$(nproc)}
downloads=$cache_root/downloads

for tool in "$cc" "$cxx" "$ar" "$ranlib" "$strip" "$objdump" "$windres" cmake ninja make \
  apt-get apt-cache dpkg-source dpkg-parsechangelog patch flock; do
  command -v "$tool" >/dev/null || die "$tool not found; run scripts/setup-debian.sh"
done

# Upstream part of a Debian version: no epoch, no revision, no repack suffix, no "+really".
upstream_of() {
  local v=${1#*:}
  case "$v" in *-*) v=${v%-*} ;; esac
  v=$(sed -E 's/([.+~](dfsg|ds|repack)[0-9]*)+$//' <<<"$v")
  echo "${v##*+really}"
}

# Version of an installed binary package whose upstream version must equal the pin.
installed_version() { # package pin
  local v
  v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null) || die "package $1 is not installed; run scripts/setup-debian.sh"
  [ "$(upstream_of "$v")" = "$2" ] ||
    die "$1 $v is installed but scripts/third-party-versions.sh pins upstream version $2"
  echo "$v"
}

# Fetches and unpacks the newest Debian source of package $1 with upstream version $2 into
# $work/$1, applying Debian's patch series except the patches named in $3.... Sets fetched_version.
fetch_source() {
  local pkg=$1 pin=$2 skip_patches=" ${*:3} " all=() candidates=() v c i newest="" dsc dir
  mapfile -t all < <(apt-cache showsrc "$pkg" 2>/dev/null |
    awk -v p="$pkg" '/^Package: /{n=$2} /^Version: /{if (n==p) print $2}' | sort -u)
  [ ${#all[@]} -gt 0 ] ||
    die "apt knows no source package '$pkg'; the deb-src entries come from scripts/setup-debian.sh"
  for v in "${all[@]}"; do
    [ "$(upstream_of "$v")" = "$pin" ] || continue
    # Insert sorted, newest first (Debian version order).
    for ((i = 0; i < ${#candidates[@]}; i++)); do
      dpkg --compare-versions "$v" gt "${candidates[i]}" && break
    done
    candidates=("${candidates[@]:0:i}" "$v" "${candidates[@]:i}")
  done
  [ ${#candidates[@]} -gt 0 ] ||
    die "no source of '$pkg' with upstream version $pin (pinned in scripts/third-party-versions.sh); apt offers: ${all[*]}"

  mkdir -p "$downloads"
  local apt_opts=(-q)
  [ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
  fetched_version=""
  for c in "${candidates[@]}"; do
    [ -n "$newest" ] || newest=$c
    # apt skips files already in $downloads; the lock serialises runs with other keys.
    if (cd "$downloads" && run flock "$downloads/.lock" apt-get "${apt_opts[@]}" source --download-only "$pkg=$c"); then
      fetched_version=$c
      break
    fi
  done
  [ -n "$fetched_version" ] || die "could not download any source of $pkg ${candidates[*]}"
  if [ "$fetched_version" != "$newest" ]; then
    note "WARNING: $pkg $newest could not be downloaded; using older revision $fetched_version"
    fallback_notes+=("$pkg: newest $newest could not be downloaded, built $fetched_version")
  fi

  dsc=$downloads/${pkg}_${fetched_version#*:}.dsc
  dir=$work/$pkg
  run dpkg-source -x --skip-patches "$dsc" "$dir"
  v=$(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version)
  [ "$v" = "$fetched_version" ] || die "$dsc unpacked as version $v, expected $fetched_version"
  [ "$(upstream_of "$v")" = "$pin" ] || die "$pkg $v does not have the pinned upstream version $pin"

  if [ -f "$dir/debian/patches/series" ]; then
    local name opts level
    while read -r name opts; do
      case "$name" in "" | \#*) continue ;; esac
      if [[ $skip_patches == *" $name "* ]]; then
        echo "skipping patch $name"
        continue
      fi
      level=-p1
      [[ ${opts:-} =~ (-p[0-9]+) ]] && level=${BASH_REMATCH[1]}
      run patch -d "$dir" "$level" --batch --forward --no-backup-if-mismatch -s -i "debian/patches/$name"
    done <"$dir/debian/patches/series"
  fi
  mkdir -p "$prefix/share/licenses/$pkg"
  cp "$dir/debian/copyright" "$prefix/share/licenses/$pkg/copyright"
}

note "building into $prefix (log: $log)"
fallback_notes=()
run rm -rf "$prefix"
mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"

# ---------------------------------------------------------------------------------------------
# All versions are checked and all sources fetched before anything is built.
section "sources"
zlib_target_version=$(installed_version libz-mingw-w64-dev "$ORVA_TP_ZLIB_VERSION")
zlib_library=$sysroot/lib/libz.a
if [ ! -f "$zlib_library" ] || [ ! -f "$sysroot/include/zlib.h" ]; then
  die "$zlib_library or $sysroot/include/zlib.h missing (package libz-mingw-w64-dev)"
fi
googletest_version=$(installed_version googletest "$ORVA_TP_GOOGLETEST_VERSION")
[ -f /usr/src/googletest/CMakeLists.txt ] || die "/usr/src/googletest missing (package googletest)"
mkdir -p "$prefix/share/licenses/googletest"
cp /usr/share/doc/googletest/copyright "$prefix/share/licenses/googletest/copyright"
fetch_source zlib "$ORVA_TP_ZLIB_VERSION"
zlib_source_version=$fetched_version
# 90_gnutls and 99_nss only turn Debian's tree into its GnuTLS/NSS flavours (debian/rules pops them).
fetch_source curl "$ORVA_TP_CURL_VERSION" 90_gnutls.patch 99_nss.patch
curl_version=$fetched_version
fetch_source 7zip "$ORVA_TP_7ZIP_VERSION"
sevenzip_version=$fetched_version

# ---------------------------------------------------------------------------------------------
section "minizip (zlib $ORVA_TP_ZLIB_VERSION)"
mz_src=$work/zlib/contrib/minizip
mz_obj=$work/minizip-obj
mkdir -p "$mz_obj" "$prefix/include/minizip"
mz_objects=()
# Speed over size: every extracted byte passes through it. C code that no exception passes
# through needs no unwind tables.
for f in ioapi unzip zip iowin32 mztools; do
  run "$cc" -O2 -DNDEBUG -Wall -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables \
    -c "$mz_src/$f.c" -o "$mz_obj/$f.o"
  mz_objects+=("$mz_obj/$f.o")
done
run "$ar" rcs "$prefix/lib/libminizip.a" "${mz_objects[@]}"
for h in ioapi.h unzip.h zip.h iowin32.h mztools.h; do
  install -m 644 "$mz_src/$h" "$prefix/include/minizip/$h"
done

# ---------------------------------------------------------------------------------------------
section "libcurl $ORVA_TP_CURL_VERSION"
# curl formats with its own printf; its few sscanf calls (status line, proxy reply) use plain
# conversions that the system C library reads as well: __USE_MINGW_ANSI_STDIO=0 takes them from
# msvcrt instead of linking MinGW's own scanf and its floating-point readers.
run cmake -S "$work/curl" -B "$work/curl-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG -D__USE_MINGW_ANSI_STDIO=0 -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_CURL_EXE=OFF \
  -DBUILD_TESTING=OFF \
  -DENABLE_MANUAL=OFF \
  -DPICKY_COMPILER=OFF \
  -DCURL_TARGET_WINDOWS_VERSION=0x0601 \
  -DHTTP_ONLY=ON \
  -DCURL_ENABLE_SSL=ON \
  -DCURL_USE_SCHANNEL=ON \
  -DCURL_USE_OPENSSL=OFF \
  -DCURL_USE_MBEDTLS=OFF -DCURL_USE_BEARSSL=OFF -DCURL_USE_NSS=OFF -DCURL_USE_WOLFSSL=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
  -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
  -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_ARES=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
  -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_COOKIES=ON -DCURL_DISABLE_CRYPTO_AUTH=ON -DCURL_DISABLE_NTLM=ON \
  -DCURL_DISABLE_DOH=ON -DCURL_DISABLE_GETOPTIONS=ON -DCURL_DISABLE_HSTS=ON -DCURL_DISABLE_MIME=ON \
  -DCURL_DISABLE_NETRC=ON -DCURL_DISABLE_PARSEDATE=ON \
  -DENABLE_UNIX_SOCKETS=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
  -DCURL_ZLIB=ON -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$sysroot/include"
grep -q '^#define USE_SCHANNEL 1' "$work/curl-build/lib/curl_config.h" || die "curl is not configured for Schannel"
run cmake --build "$work/curl-build" -j "$jobs"
run cmake --install "$work/curl-build"
# Windows libraries libcurl needs, as curl's own build states them (ZLIB::ZLIB is orva::zlib).
curl_targets=$prefix/lib/cmake/CURL/CURLTargets.cmake
curl_system_libs=()
mapfile -t curl_link_items < <(sed -n 's/^ *INTERFACE_LINK_LIBRARIES "\(.*\)"$/\1/p' "$curl_targets" |
  tr ';' '\n' | sed -E 's/^\\\$<LINK_ONLY:(.*)>$/\1/')
for lib in "${curl_link_items[@]}"; do
  case "$lib" in
    ZLIB::ZLIB) ;;
    *[!A-Za-z0-9_]* | "") die "unexpected libcurl link item '$lib' in $curl_targets" ;;
    *) curl_system_libs+=("$lib") ;;
  esac
done
[ ${#curl_system_libs[@]} -gt 0 ] || die "no link libraries found in $curl_targets"

# ---------------------------------------------------------------------------------------------
section "GoogleTest $ORVA_TP_GOOGLETEST_VERSION"
# On MinGW GoogleTest uses Win32 threads whatever gtest_disable_pthreads says.
run cmake -S /usr/src/googletest -B "$work/googletest-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_GMOCK=ON \
  -DINSTALL_GTEST=ON \
  -Dgtest_disable_pthreads=OFF
run cmake --build "$work/googletest-build" -j "$jobs"
run cmake --install "$work/googletest-build"

# ---------------------------------------------------------------------------------------------
section "7z.dll $ORVA_TP_7ZIP_VERSION"
sz_obj=$work/7z-obj
# The installer opens zip packages only, always through the Zip handler, and only to extract them:
# a bundle of its own holds that handler built without its update side (Z7_EXTRACT_ONLY, with the
# patch below that lets the handler build so) and every decoder and decryption method a zip item can
# name (Store, Shrink, Implode, Deflate, Deflate64, BZip2, LZMA, PPMd, XZ, Zstandard, LZFSE,
# ZipCrypto, WinZip AES and PKWARE strong encryption). No other format, no encoder, no hash
# function registered for a host program, no icon resource. Optimised for size, unreferenced
# sections dropped; the C++ runtime's terminate handler aborts without the name demangler (and the
# formatted printing it needs), as in the installer.
patch -d "$work/7zip" -p1 --batch --forward --no-backup-if-mismatch -s <<'PATCH'
--- a/CPP/7zip/Archive/Zip/ZipHandler.h
+++ b/CPP/7zip/Archive/Zip/ZipHandler.h
@@ -26,23 +26,29 @@
 class CHandler Z7_final:
   public IInArchive,
   // public IArchiveGetRawProps,
+ #ifndef Z7_EXTRACT_ONLY
   public IOutArchive,
   public ISetProperties,
+ #endif
   Z7_PUBLIC_ISetCompressCodecsInfo_IFEC
   public CMyUnknownImp
 {
   Z7_COM_QI_BEGIN2(IInArchive)
   // Z7_COM_QI_ENTRY(IArchiveGetRawProps)
+ #ifndef Z7_EXTRACT_ONLY
   Z7_COM_QI_ENTRY(IOutArchive)
   Z7_COM_QI_ENTRY(ISetProperties)
+ #endif
   Z7_COM_QI_ENTRY_ISetCompressCodecsInfo_IFEC
   Z7_COM_QI_END
   Z7_COM_ADDREF_RELEASE
 
   Z7_IFACE_COM7_IMP(IInArchive)
   // Z7_IFACE_COM7_IMP(IArchiveGetRawProps)
+ #ifndef Z7_EXTRACT_ONLY
   Z7_IFACE_COM7_IMP(IOutArchive)
   Z7_IFACE_COM7_IMP(ISetProperties)
+ #endif
   DECL_ISetCompressCodecsInfo
 
 private:
--- a/CPP/7zip/Archive/Zip/ZipCompressionMode.h
+++ b/CPP/7zip/Archive/Zip/ZipCompressionMode.h
@@ -17,6 +17,13 @@
 const CMethodId kMethodId_ZipBase = 0x040100;
 const CMethodId kMethodId_BZip2   = 0x040202;
 
+#ifdef Z7_EXTRACT_ONLY
+// Extraction reads only the thread count and the memory limit.
+struct CBaseProps: public CCommonMethodProps
+{
+  void Init() { InitCommon(); }
+};
+#else
 struct CBaseProps: public CMultiMethodProps
 {
   bool IsAesMode;
@@ -56,6 +63,7 @@
 #endif
   ~CCompressionMethodMode() { Password.Wipe_and_Empty(); }
 };
+#endif
 
 }}
 
PATCH
sz_bundle=$work/7zip/CPP/7zip/Bundles/FormatOrva
mkdir -p "$sz_bundle"
cp "$work/7zip/CPP/7zip/Bundles/Format7zF/StdAfx.h" "$work/7zip/CPP/7zip/Bundles/Format7zF/StdAfx.cpp" "$sz_bundle/"
cat >"$sz_bundle/makefile.gcc" <<'MAKEFILE'
PROG = 7z
DEF_FILE = ../../Archive/Archive2.def
include ../../LzmaDec_gcc.mak
LOCAL_FLAGS = -DZ7_EXTRACT_ONLY
C_OBJS = $O/7zCrc.o $O/7zCrcOpt.o $O/7zStream.o $O/Aes.o $O/AesOpt.o $O/Alloc.o $O/Bra.o $O/Bra86.o \
  $O/BraIA64.o $O/CpuArch.o $O/Delta.o $O/LzmaDec.o $O/Lzma2Dec.o $O/MtDec.o $O/Ppmd8.o $O/Ppmd8Dec.o \
  $O/Ppmd8Enc.o $O/Sha1.o $O/Sha1Opt.o $O/Sha256.o $O/Sha256Opt.o $O/SwapBytes.o $O/Threads.o $O/Xxh64.o \
  $O/Xz.o $O/XzDec.o $O/XzCrc64.o $O/XzCrc64Opt.o $O/ZstdDec.o
COMMON_OBJS = $O/CRC.o $O/DynLimBuf.o $O/IntToString.o $O/MyString.o $O/MyVector.o $O/NewHandler.o \
  $O/Sha1Prepare.o $O/Sha256Prepare.o $O/StringConvert.o $O/StringToInt.o $O/UTFConvert.o $O/Wildcard.o \
  $O/XzCrc64Init.o
WIN_OBJS = $O/PropVariant.o $O/PropVariantConv.o $O/PropVariantUtils.o $O/Synchronization.o $O/System.o \
  $O/TimeUtils.o
7ZIP_COMMON_OBJS = $O/CreateCoder.o $O/CWrappers.o $O/FilterCoder.o $O/InBuffer.o $O/LimitedStreams.o \
  $O/MethodId.o $O/MethodProps.o $O/OutBuffer.o $O/ProgressUtils.o $O/PropId.o $O/StreamObjects.o \
  $O/StreamUtils.o $O/VirtThread.o
AR_OBJS = $O/ArchiveExports.o $O/DllExports2.o
AR_COMMON_OBJS = $O/HandlerOut.o $O/InStreamWithCRC.o $O/ItemNameUtils.o $O/OutStreamWithCRC.o \
  $O/ParseProperties.o
ZIP_OBJS = $O/ZipHandler.o $O/ZipIn.o $O/ZipItem.o $O/ZipRegister.o
COMPRESS_OBJS = $O/BitlDecoder.o $O/BZip2Crc.o $O/BZip2Decoder.o $O/BZip2Register.o $O/CodecExports.o \
  $O/CopyCoder.o $O/Deflate64Register.o $O/DeflateDecoder.o $O/DeflateRegister.o $O/ImplodeDecoder.o \
  $O/LzfseDecoder.o $O/LzmaDecoder.o $O/LzOutWindow.o $O/PpmdZip.o $O/ShrinkDecoder.o $O/XzDecoder.o \
  $O/ZstdDecoder.o
CRYPTO_OBJS = $O/HmacSha1.o $O/MyAes.o $O/Pbkdf2HmacSha1.o $O/RandGen.o $O/WzAes.o $O/ZipCrypto.o \
  $O/ZipStrong.o
OBJS = $(LZMA_DEC_OPT_OBJS) $(C_OBJS) $(COMMON_OBJS) $(WIN_OBJS) $(7ZIP_COMMON_OBJS) $(AR_OBJS) \
  $(AR_COMMON_OBJS) $(ZIP_OBJS) $(COMPRESS_OBJS) $(CRYPTO_OBJS)
include ../../7zip_gcc.mak
MAKEFILE
# Debian's source has no RAR code (dfsg): DISABLE_RAR=1. No asm (USE_ASM empty, from var_gcc.mak).
# -static (added by the makefile for MinGW) plus -static-libgcc/-static-libstdc++ puts libgcc,
# libstdc++ and winpthread into the DLL.
run make -C "$sz_bundle" -f ../../cmpl_gcc.mak -j "$jobs" \
  IS_MINGW=1 DISABLE_RAR=1 O="$sz_obj" \
  CROSS_COMPILE="$triple-" CC="$cc" CXX="$cxx" RC="$windres" \
  MY_MKDIR="mkdir -p" RM="rm -f" \
  CFLAGS_WARN_WALL="-Wall -Wextra" \
  CFLAGS_BASE="-Os -c -Wall -Wextra -DNDEBUG -D_REENTRANT -D_FILE_OFFSET_BITS=64 -D_LARGEFILE_SOURCE" \
  FLAGS_FLTO="-ffunction-sections -fdata-sections" \
  LDFLAGS_STATIC_3="-static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup -Wl,--no-insert-timestamp -Wl,--gc-sections -Wl,--defsym=__ZN9__gnu_cxx27__verbose_terminate_handlerEv=_abort"
run "$strip" --strip-all "$sz_obj/7z.dll"
sz_dump=$("$objdump" -p "$sz_obj/7z.dll")
grep -qE '\] CreateObject$' <<<"$sz_dump" || die "7z.dll does not export CreateObject"
sz_imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$sz_dump" | sort -u | tr '\n' ' ')
for dll in $sz_imports; do
  case "$dll" in
    kernel32.dll | user32.dll | advapi32.dll | oleaut32.dll | ole32.dll | shell32.dll | msvcrt.dll | \
      gdi32.dll | comctl32.dll | comdlg32.dll | shlwapi.dll | version.dll) ;;
    *) die "7z.dll imports $dll, which is not a Windows system DLL" ;;
  esac
done
if "$objdump" -h "$sz_obj/7z.dll" | grep -qE '^ *[0-9]+ \.tls '; then sz_tls=yes; else sz_tls=no; fi
install -m 755 "$sz_obj/7z.dll" "$prefix/bin/7z.dll"

# ---------------------------------------------------------------------------------------------
section "manifest"
compiler=$("$cc" --version | head -n1)
{
  echo "# third-party prefix $key, built $(date -u +%Y-%m-%dT%H:%M:%SZ) by scripts/build-third-party.sh"
  echo "# component               upstream  Debian version"
  printf '%-25s %-9s %s\n' "minizip (source zlib)" "$ORVA_TP_ZLIB_VERSION" "$zlib_source_version" \
    "zlib (libz-mingw-w64-dev)" "$ORVA_TP_ZLIB_VERSION" "$zlib_target_version" \
    "curl" "$ORVA_TP_CURL_VERSION" "$curl_version" \
    "7zip" "$ORVA_TP_7ZIP_VERSION" "$sevenzip_version" \
    "googletest" "$ORVA_TP_GOOGLETEST_VERSION" "$googletest_version"
  echo "compiler: $compiler"
  echo "libcurl system libraries: ${curl_system_libs[*]}"
  echo "7z.dll imports: ${sz_imports% }; .tls section: $sz_tls"
  for n in "${fallback_notes[@]}"; do echo "warning: $n"; done
} >"$prefix/versions.txt"
{
  echo "# Generated by scripts/build-third-party.sh; read by cmake/ThirdParty.cmake."
  echo "set(ORVA_TP_KEY \"$key\")"
  echo "set(ORVA_TP_ZLIB_LIBRARY \"$zlib_library\")"
  echo "set(ORVA_TP_ZLIB_INCLUDE_DIR \"$sysroot/include\")"
  echo "set(ORVA_TP_CURL_SYSTEM_LIBS ${curl_system_libs[*]})"
  echo "set(ORVA_TP_7Z_DLL_HAS_TLS ${sz_tls^^})"
  echo "set(ORVA_TP_ZLIB_VERSION \"$ORVA_TP_ZLIB_VERSION\")"
  echo "set(ORVA_TP_ZLIB_SOURCE_DEBIAN_VERSION \"$zlib_source_version\")"
  echo "set(ORVA_TP_ZLIB_TARGET_DEBIAN_VERSION \"$zlib_target_version\")"
  echo "set(ORVA_TP_CURL_VERSION \"$ORVA_TP_CURL_VERSION\")"
  echo "set(ORVA_TP_CURL_DEBIAN_VERSION \"$curl_version\")"
  echo "set(ORVA_TP_7ZIP_VERSION \"$ORVA_TP_7ZIP_VERSION\")"
  echo "set(ORVA_TP_7ZIP_DEBIAN_VERSION \"$sevenzip_version\")"
  echo "set(ORVA_TP_GOOGLETEST_VERSION \"$ORVA_TP_GOOGLETEST_VERSION\")"
  echo "set(ORVA_TP_GOOGLETEST_DEBIAN_VERSION \"$googletest_version\")"
} >"$prefix/orva-third-party.cmake"
cat "$prefix/versions.txt"
echo "$key" >"$stamp"
note "done in $((SECONDS - start)) s"
echo "$prefix" >&3
