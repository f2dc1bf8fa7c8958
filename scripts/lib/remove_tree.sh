# remove_tree PATH: removes a tree that one of the scripts made. It refuses an empty path, the
# root of the file system and a mount point, and never crosses into another file system: a
# mount left inside (by a run killed before it could unmount) stops the removal with an error
# instead of being walked into.
remove_tree() {
  local path=${1-} resolved
  if [ -z "$path" ]; then
    echo "remove_tree: refusing to remove an empty path" >&2
    return 1
  fi
  resolved=$(realpath -m -- "$path")
  if [ "$resolved" = / ]; then
    echo "remove_tree: refusing to remove $path, the root of the file system" >&2
    return 1
  fi
  [ -e "$path" ] || [ -L "$path" ] || return 0
  if [ -d "$path" ] && [ ! -L "$path" ] && mountpoint -q -- "$path"; then
    echo "remove_tree: refusing to remove $path, a mount point" >&2
    return 1
  fi
  if ! rm -rf --one-file-system -- "$path"; then
    echo "remove_tree: $path was not removed whole: something is mounted inside it" >&2
    return 1
  fi
}
