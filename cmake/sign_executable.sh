#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256 digest) through osslsigncode.
#
#   sign_executable.sh --cert <cert.pem> --key <key.pem> <program>   a certificate and key in files
#   sign_executable.sh --release <program>                            the release certificate
#
# --release takes the certificate from the environment of the build, never from the tree:
#   ORVA_SIGN_PKCS12          a PKCS#12 file holding certificate, chain and key, or
#   ORVA_SIGN_CERT, ORVA_SIGN_KEY   the certificate (PEM or DER, with its chain) and the key
#   ORVA_SIGN_PASSWORD_FILE   a file holding the password of the PKCS#12 file or key, or
#   ORVA_SIGN_PASSWORD        the password itself
#   ORVA_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping service (optional)
# The password reaches osslsigncode through a file or its standard input, never its command line,
# and is never printed. A release program that cannot be signed is deleted: the build fails and
# leaves no unsigned release behind.
set -euo pipefail

usage() {
  echo "usage: sign_executable.sh --cert <cert> --key <key> <program> | --release <program>" >&2
  exit 2
}

mode=""
cert=""
key=""
case "${1:-}" in
  --cert)
    [ $# -eq 5 ] && [ "$3" = --key ] || usage
    mode=files cert="$2" key="$4" program="$5"
    ;;
  --release)
    [ $# -eq 2 ] || usage
    mode=release program="$2"
    ;;
  *) usage ;;
esac

signed="$program.signing"
rm -f "$signed"
trap 'rm -f "$signed"' EXIT

refuse() {
  echo "sign_executable: $1; $program is removed, no unsigned release is produced" >&2
  rm -f "$program"
  exit 1
}

args=(sign -h sha256 -n "Orva Installer")
password_from=""
if [ "$mode" = files ]; then
  args+=(-certs "$cert" -key "$key")
else
  if [ -n "${ORVA_SIGN_PKCS12:-}" ]; then
    [ -r "$ORVA_SIGN_PKCS12" ] || refuse "ORVA_SIGN_PKCS12 names no readable file"
    args+=(-pkcs12 "$ORVA_SIGN_PKCS12")
  elif [ -n "${ORVA_SIGN_CERT:-}" ] && [ -n "${ORVA_SIGN_KEY:-}" ]; then
    [ -r "$ORVA_SIGN_CERT" ] && [ -r "$ORVA_SIGN_KEY" ] || refuse "ORVA_SIGN_CERT or ORVA_SIGN_KEY names no readable file"
    args+=(-certs "$ORVA_SIGN_CERT" -key "$ORVA_SIGN_KEY")
  else
    refuse "a release build is signed with ORVA_SIGN_PKCS12, or ORVA_SIGN_CERT and ORVA_SIGN_KEY, and neither is set"
  fi
  if [ -n "${ORVA_SIGN_PASSWORD_FILE:-}" ]; then
    [ -r "$ORVA_SIGN_PASSWORD_FILE" ] || refuse "ORVA_SIGN_PASSWORD_FILE names no readable file"
    args+=(-readpass "$ORVA_SIGN_PASSWORD_FILE")
  elif [ -n "${ORVA_SIGN_PASSWORD+set}" ]; then
    # printf is a shell builtin: the password goes down the pipe without a process of its own.
    args+=(-readpass /dev/stdin)
    password_from=environment
  fi
  if [ -n "${ORVA_SIGN_TIMESTAMP_URL:-}" ]; then
    args+=(-ts "$ORVA_SIGN_TIMESTAMP_URL")
  fi
fi
args+=(-in "$program" -out "$signed")

if [ "$password_from" = environment ]; then
  printf '%s' "$ORVA_SIGN_PASSWORD" | osslsigncode "${args[@]}" >/dev/null || status=$?
else
  osslsigncode "${args[@]}" </dev/null >/dev/null || status=$?
fi
if [ "${status:-0}" -ne 0 ] || [ ! -s "$signed" ]; then
  if [ "$mode" = release ]; then
    refuse "osslsigncode could not sign it (exit code ${status:-0})"
  fi
  echo "sign_executable: osslsigncode could not sign $program (exit code ${status:-0})" >&2
  exit 1
fi
chmod --reference="$program" "$signed"
mv -f "$signed" "$program"
