#!/bin/sh
# lexorb's user-level installer. The self-extracting release runs it from the folder it unpacked
# into (and removes that folder afterwards); it never asks anything and needs no administrator.
#
#   install.sh                          installs into ~/.local (or --prefix DIR)
#   install.sh --prefix DIR --remove FOLDER --wait-pid PID --restart -- ARGS...
#                                       an update: waits until the running program PID has exited,
#                                       replaces it, removes the folder the download was kept in,
#                                       and starts the program again with its arguments ARGS
set -eu

here=$(cd "$(dirname "$0")" && pwd)
version=$(cat "$here/version")
prefix="$HOME/.local"
waitPid=""
removeFolder=""
restart=0
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) prefix=$2; shift 2 ;;
        --wait-pid) waitPid=$2; shift 2 ;;
        --remove) removeFolder=$2; shift 2 ;;
        --restart) restart=1; shift; [ "${1:-}" = "--" ] && shift; break ;;
        *) echo "lexorb installer: unknown option $1" >&2; exit 2 ;;
    esac
done

# The folder the update was downloaded into goes, whatever happens here.
[ -n "$removeFolder" ] && trap 'rm -rf "$removeFolder"' EXIT

# The running program exits as soon as it has started this installer; give it a minute at most.
if [ -n "$waitPid" ]; then
    tries=0
    while kill -0 "$waitPid" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ]; then
            echo "lexorb installer: the running lexorb (process $waitPid) did not exit; nothing was changed" >&2
            exit 1
        fi
        sleep 0.1
    done
fi

lib="$prefix/lib/lexorb"
share="$prefix/share"
mkdir -p "$lib" "$prefix/bin" "$share/applications" "$share/metainfo"

# Copied beside, then renamed over: a program that starts meanwhile finds the old or the new one whole.
install -m 755 "$here/lexorb" "$lib/lexorb.new"
mv -f "$lib/lexorb.new" "$lib/lexorb"
ln -sfn "$lib/lexorb" "$prefix/bin/lexorb"
# Tells the program it was installed by this installer and so may update itself.
printf '%s\n' "$version" > "$lib/installed-version"

for icon in "$here"/icons/*.png; do
    size=$(basename "$icon" .png)
    mkdir -p "$share/icons/hicolor/${size}x${size}/apps"
    install -m 644 "$icon" "$share/icons/hicolor/${size}x${size}/apps/com.tarnel.lexorb.png"
done
mkdir -p "$share/icons/hicolor/scalable/apps"
install -m 644 "$here/icons/icon.svg" "$share/icons/hicolor/scalable/apps/com.tarnel.lexorb.svg"

# The menu entry names the program by its full path: ~/.local/bin is not on every PATH.
sed "s|@EXEC@|$lib/lexorb|" "$here/com.tarnel.lexorb.desktop" > "$share/applications/com.tarnel.lexorb.desktop"
chmod 644 "$share/applications/com.tarnel.lexorb.desktop"
install -m 644 "$here/com.tarnel.lexorb.metainfo.xml" "$share/metainfo/com.tarnel.lexorb.metainfo.xml"

# Menus and icon themes pick the new files up sooner with these; neither is needed.
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$share/applications" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null 2>&1 && gtk-update-icon-cache -q -t "$share/icons/hicolor" 2>/dev/null || true

echo "lexorb $version installed in $lib"
if [ "$restart" -eq 1 ]; then
    # Its own session, so that it outlives this installer and the folder it runs from.
    cd "$HOME"
    setsid "$lib/lexorb" "$@" </dev/null >/dev/null 2>&1 &
fi
