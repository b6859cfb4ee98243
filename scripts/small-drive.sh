# Sourced by test.sh: a real small drive for the free-space tests. A 64 MiB tmpfs is mounted in
# the build folder and mapped as drive S: of a test prefix; ORVA_SMALL_DRIVE tells the tests its
# letter. Each prefix gets a drive of its own (NAME: the mount folder in the build folder, default
# small-drive). Mounting needs root; without it the variable stays unset and the tests that need
# the drive are skipped with a message.
#   orva_small_drive_start BUILD_DIR PREFIX [NAME]
#   orva_small_drive_stop
orva_small_drive_start() {
  local mount="$1/${3:-small-drive}"
  local link="$2/dosdevices/s:"
  unset ORVA_SMALL_DRIVE
  if [ -e "$link" ] && [ "$(readlink "$link")" != "$mount" ]; then
    echo "small-drive: drive S: of the prefix is taken; the small-drive tests are skipped" >&2
    return 0
  fi
  mkdir -p "$mount"
  if ! mountpoint -q "$mount"; then
    if ! mount -t tmpfs -o size=64m,mode=0777 orva-small-drive "$mount" 2>/dev/null; then
      echo "small-drive: cannot mount a small tmpfs (needs root); the small-drive tests are skipped" >&2
      return 0
    fi
  fi
  ln -sfn "$mount" "$link"
  ORVA_SMALL_DRIVE_MOUNTS="${ORVA_SMALL_DRIVE_MOUNTS:-} $mount"
  ORVA_SMALL_DRIVE_LINKS="${ORVA_SMALL_DRIVE_LINKS:-} $link"
  export ORVA_SMALL_DRIVE="S:"
}

orva_small_drive_stop() {
  local link mount
  for link in ${ORVA_SMALL_DRIVE_LINKS:-}; do
    rm -f "$link"
  done
  for mount in ${ORVA_SMALL_DRIVE_MOUNTS:-}; do
    if mountpoint -q "$mount"; then
      umount -l "$mount" 2>/dev/null || true
    fi
  done
  ORVA_SMALL_DRIVE_LINKS=""
  ORVA_SMALL_DRIVE_MOUNTS=""
}
