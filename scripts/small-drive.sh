# Sourced by test.sh: a real small drive for the free-space tests. A 64 MiB tmpfs is mounted in
# the build folder and mapped as drive S: of the test prefix (and of any further prefix named);
# ORVA_SMALL_DRIVE tells the tests its letter. Mounting needs root; without it the variable stays unset and the tests that need
# the drive are skipped with a message.
#   orva_small_drive_start BUILD_DIR PREFIX [PREFIX...]
#   orva_small_drive_stop
orva_small_drive_start() {
  ORVA_SMALL_DRIVE_MOUNT="$1/small-drive"
  ORVA_SMALL_DRIVE_LINK="$2/dosdevices/s:"
  unset ORVA_SMALL_DRIVE
  if [ -e "$ORVA_SMALL_DRIVE_LINK" ] && [ "$(readlink "$ORVA_SMALL_DRIVE_LINK")" != "$ORVA_SMALL_DRIVE_MOUNT" ]; then
    echo "small-drive: drive S: of the prefix is taken; the small-drive tests are skipped" >&2
    ORVA_SMALL_DRIVE_LINK=""
    return 0
  fi
  mkdir -p "$ORVA_SMALL_DRIVE_MOUNT"
  if ! mountpoint -q "$ORVA_SMALL_DRIVE_MOUNT"; then
    if ! mount -t tmpfs -o size=64m,mode=0777 orva-small-drive "$ORVA_SMALL_DRIVE_MOUNT" 2>/dev/null; then
      echo "small-drive: cannot mount a small tmpfs (needs root); the small-drive tests are skipped" >&2
      ORVA_SMALL_DRIVE_LINK=""
      return 0
    fi
  fi
  ln -sfn "$ORVA_SMALL_DRIVE_MOUNT" "$ORVA_SMALL_DRIVE_LINK"
  local prefix
  for prefix in "${@:3}"; do
    if [ ! -e "$prefix/dosdevices/s:" ]; then
      ln -sfn "$ORVA_SMALL_DRIVE_MOUNT" "$prefix/dosdevices/s:"
      ORVA_SMALL_DRIVE_LINK="$ORVA_SMALL_DRIVE_LINK $prefix/dosdevices/s:"
    fi
  done
  export ORVA_SMALL_DRIVE="S:"
}

orva_small_drive_stop() {
  if [ -n "${ORVA_SMALL_DRIVE_LINK:-}" ]; then
    # shellcheck disable=SC2086 # the links, one word each
    rm -f $ORVA_SMALL_DRIVE_LINK
  fi
  if [ -n "${ORVA_SMALL_DRIVE_MOUNT:-}" ] && mountpoint -q "$ORVA_SMALL_DRIVE_MOUNT"; then
    umount -l "$ORVA_SMALL_DRIVE_MOUNT" 2>/dev/null || true
  fi
}
