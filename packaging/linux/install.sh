#!/bin/sh
# lexorb's user-level installer. The self-extracting release runs it from the folder it unpacked
# into (and removes that folder afterwards); it never asks anything and needs no administrator.
# The installer also copies itself into the program's folder as `uninstall`.
#
#   install.sh                          installs into ~/.local (or --prefix DIR)
#   install.sh --uninstall [--purge]    removes the program, its menu entry, icons and metadata; the
#                                       player's profile stays unless --purge is given
#   install.sh --check                  lists the files it would install and fails on anything in
#                                       them that is not a plain file or folder
#   install.sh --prefix DIR --remove FOLDER --wait-pid PID --restart -- ARGS...
#                                       an update: waits until the running program PID has exited,
#                                       replaces it, removes the folder the download was kept in
#                                       (only the update service's own lexorb-update-XXXXXX folder
#                                       in the temporary folder), and starts the program again
#                                       with its arguments ARGS
set -eu

appId=com.tarnel.lexorb
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "lexorb installer: $1" >&2
    exit "${2:-1}"
}

# Removes what an installation under PREFIX put there, menu entry and icons from DATA; the profile
# is another program's business (the game's own), so it stays.
removeInstalled() {
    prefix_=$1 data_=$2
    rm -f "$data_/applications/$appId.desktop" "$data_/metainfo/$appId.metainfo.xml"
    for icon in "$data_"/icons/hicolor/*/apps/"$appId".png "$data_"/icons/hicolor/*/apps/"$appId".svg; do
        [ -f "$icon" ] || continue
        rm -f "$icon"
        rmdir "$(dirname "$icon")" "$(dirname "$(dirname "$icon")")" 2>/dev/null || true
    done
    refreshCaches "$data_"
    # The link only when it is ours: another lexorb on the PATH is left alone.
    if [ -L "$prefix_/bin/lexorb" ] && [ "$(readlink "$prefix_/bin/lexorb")" = "$prefix_/lib/lexorb/lexorb" ]; then
        rm -f "$prefix_/bin/lexorb"
    fi
}

refreshCaches() {
    command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$1/applications" 2>/dev/null || true
    # A user-level icon cache hides every icon added after it was written, so none is made here; one
    # that is already there (written by something else) is brought up to date as its tool does.
    if [ -f "$1/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
        gtk-update-icon-cache -q -t -f "$1/icons/hicolor" 2>/dev/null || true
    fi
}

# The folder menu entries and icons go to: XDG_DATA_HOME for an installation in the usual place
# (an absolute one only, as the XDG base directories require), else PREFIX/share.
dataHomeFor() {
    if [ "$1" = "$HOME/.local" ]; then
        case "${XDG_DATA_HOME:-}" in
            /*) echo "$XDG_DATA_HOME"; return ;;
        esac
    fi
    echo "$1/share"
}

# The nearest folder of PATH that exists: whether PATH can be made is a question about it.
existingAncestor() {
    at=$1
    while [ ! -e "$at" ]; do at=$(dirname "$at"); done
    echo "$at"
}

# The menu entry's Exec value: one argument, quoted as the Desktop Entry format's Exec key wants
# (inside double quotes a backslash before " ` $ and \), then escaped as any string value there
# (each backslash doubled) with field codes out of reach (% doubled).
execValue() {
    quoted=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
    printf '"%s"' "$quoted"
}

# GLib looks for an Exec program with its %% undoubled, so a program whose path holds a % is never
# found there: when the % is in the home folder's name, the entry names the program through $HOME.
execLine() {
    rest=${1#"$HOME"}
    case "$HOME:$1:$rest" in
        *%*:"$HOME"/*:/*) case "$rest" in
            *%*) ;;
            *) printf '/bin/sh -c %s' "$(execValue "exec \"\$HOME$rest\"")"; return ;;
        esac ;;
    esac
    execValue "$1"
}

# The files a release holds must be plain files in plain folders: anything else (a link, a device)
# could make the copies below write or read outside them.
checkPayload() {
    odd=$(find "$here" -mindepth 1 ! -type f ! -type d -print)
    [ -z "$odd" ] || fail "this release holds something other than plain files, so nothing was installed: $odd"
    for needed in lexorb version $appId.desktop $appId.metainfo.xml icons/icon.svg; do
        [ -f "$here/$needed" ] || fail "this release is incomplete ($needed is missing), so nothing was installed"
    done
}

# The update service's own download folder: TMPDIR/lexorb-update-XXXXXX (as mkdtemp names it), a
# real folder of this user's. Anything else given to --remove is refused before anything changes.
checkRemovable() {
    folder=${1%/}
    tmp=${TMPDIR:-${TMP:-${TEMP:-${TEMPDIR:-/tmp}}}}
    case "$(basename "$folder")" in
        lexorb-update-[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]) ;;
        *) fail "refusing to remove $1: it is not an update's download folder, so nothing was installed" 2 ;;
    esac
    if [ -L "$folder" ] || [ ! -d "$folder" ] || [ ! -O "$folder" ] \
        || [ "$(cd "$(dirname "$folder")" && pwd -P)" != "$(cd "$tmp" 2>/dev/null && pwd -P)" ]; then
        fail "refusing to remove $1: it is not an update's download folder of yours in $tmp, so nothing was installed" 2
    fi
}

# The processes other than PID that run the installed program now.
runningCopies() {
    for exe in /proc/[0-9]*/exe; do
        target=$(readlink "$exe" 2>/dev/null) || continue
        pid=${exe#/proc/}
        pid=${pid%/exe}
        [ "$pid" = "$1" ] && continue
        case "$target" in
            "$lib/lexorb" | "$lib/lexorb (deleted)") echo "$pid" ;;
        esac
    done
}

prefix="$HOME/.local"
mode=install
purge=0
waitPid=""
removeFolder=""
restart=0
# Copied into the program's folder, this script is its uninstaller.
if [ "$(basename "$0")" = uninstall ] && [ "$(basename "$here")" = lexorb ]; then
    mode=uninstall
    prefix=$(cd "$here/../.." && pwd)
fi
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) [ $# -ge 2 ] || fail "--prefix needs a folder" 2; prefix=$2; shift 2 ;;
        --wait-pid) [ $# -ge 2 ] || fail "--wait-pid needs a process id" 2; waitPid=$2; shift 2 ;;
        --remove) [ $# -ge 2 ] || fail "--remove needs a folder" 2; removeFolder=$2; shift 2 ;;
        --restart) restart=1; shift; [ "${1:-}" = "--" ] && shift; break ;;
        --uninstall) mode=uninstall; shift ;;
        --purge) purge=1; shift ;;
        --check) mode=check; shift ;;
        *) fail "unknown option $1" 2 ;;
    esac
done
case "$prefix" in
    /*) ;;
    *) prefix="$(pwd)/$prefix" ;;
esac
case "$prefix" in
    *'
'*) fail "cannot install into a folder whose name holds a line break" 2 ;;
esac
prefix=${prefix%/}
lib="$prefix/lib/lexorb"
share=$(dataHomeFor "$prefix")

if [ "$mode" = uninstall ]; then
    recorded="$share"
    [ -f "$lib/data-home" ] && recorded=$(cat "$lib/data-home")
    [ -e "$lib/lexorb" ] || [ -e "$recorded/applications/$appId.desktop" ] || fail "lexorb is not installed in $prefix"
    running=$(runningCopies "")
    removeInstalled "$prefix" "$recorded"
    [ "$recorded" = "$share" ] || removeInstalled "$prefix" "$share"
    rm -rf "$lib"
    echo "lexorb removed from $prefix"
    profile="$(dataHomeFor "$HOME/.local")/$appId"
    case "${XDG_CACHE_HOME:-}" in
        /*) cache="$XDG_CACHE_HOME/$appId" ;;
        *) cache="$HOME/.cache/$appId" ;;
    esac
    if [ "$purge" -eq 1 ]; then
        rm -rf "$profile" "$cache"
        echo "your lexorb progress and settings were removed too"
    elif [ -d "$profile" ]; then
        echo "your lexorb progress and settings are kept in $profile (--uninstall --purge removes them)"
    fi
    [ -z "$running" ] || echo "lexorb is still open: it goes when you close it"
    exit 0
fi

# The folder the update was downloaded into goes, whatever happens here.
if [ -n "$removeFolder" ]; then
    checkRemovable "$removeFolder"
    trap 'rm -rf "$removeFolder"' EXIT
fi

checkPayload
version=$(cat "$here/version")
if [ "$mode" = check ]; then
    (cd "$here" && find . -mindepth 1 -type f | sort)
    echo "lexorb $version: the release holds plain files only"
    exit 0
fi

# A program missing its libraries would install and then fail at every start with a loader error:
# name what is missing, and the packages that bring it, before anything is copied.
if command -v ldd >/dev/null 2>&1; then
    missing=$(ldd "$here/lexorb" 2>/dev/null | sed -n 's/^[[:space:]]*\([^[:space:]]*\) => not found.*/\1/p' | tr '\n' ' ')
    if [ -n "$missing" ]; then
        packages=""
        for library in $missing; do
            case "$library" in
                libwebkitgtk-6.0.so.*) packages="$packages libwebkitgtk-6.0-4" ;;
                libjavascriptcoregtk-6.0.so.*) packages="$packages libjavascriptcoregtk-6.0-1" ;;
                libgtk-4.so.*) packages="$packages libgtk-4-1" ;;
            esac
        done
        hint="install them with your system's package manager"
        [ -z "$packages" ] || hint="it needs WebKitGTK 6.0 and GTK 4: on Debian and Ubuntu, sudo apt install$packages"
        fail "lexorb cannot run here, so nothing was installed: ${missing% } not found; $hint"
    fi
fi

# Every folder this writes into must be writable before the first file is copied, so that a
# read-only home is told in one line and left as it was.
for target in "$lib" "$prefix/bin" "$share/applications" "$share/metainfo" "$share/icons/hicolor"; do
    at=$(existingAncestor "$target")
    if [ ! -d "$at" ] || [ ! -w "$at" ]; then
        fail "cannot install into $prefix: $at is not a folder you can write to, so nothing was installed"
    fi
done

# The running program exits as soon as it has started this installer; give it a minute at most.
if [ -n "$waitPid" ]; then
    tries=0
    while kill -0 "$waitPid" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ]; then
            fail "the running lexorb (process $waitPid) did not exit; nothing was changed"
        fi
        sleep 0.1
    done
fi
running=$(runningCopies "$waitPid")

# An earlier installation whose menu entry went elsewhere (XDG_DATA_HOME changed since) moves here.
if [ -f "$lib/data-home" ]; then
    previous=$(cat "$lib/data-home")
    [ "$previous" = "$share" ] || removeInstalled "$prefix" "$previous"
fi

mkdir -p "$lib" "$prefix/bin" "$share/applications" "$share/metainfo"

# Copied beside, then renamed over: a program that starts meanwhile finds the old or the new one whole.
install -m 755 "$here/lexorb" "$lib/lexorb.new"
mv -f "$lib/lexorb.new" "$lib/lexorb"
ln -sfn "$lib/lexorb" "$prefix/bin/lexorb"
install -m 755 "$here/install.sh" "$lib/uninstall"
printf '%s\n' "$share" > "$lib/data-home"

for icon in "$here"/icons/*.png; do
    size=$(basename "$icon" .png)
    mkdir -p "$share/icons/hicolor/${size}x${size}/apps"
    install -m 644 "$icon" "$share/icons/hicolor/${size}x${size}/apps/$appId.png"
done
mkdir -p "$share/icons/hicolor/scalable/apps"
install -m 644 "$here/icons/icon.svg" "$share/icons/hicolor/scalable/apps/$appId.svg"

# The menu entry names the program by its full path: ~/.local/bin is not on every PATH.
entry="$share/applications/$appId.desktop"
exec=$(execLine "$lib/lexorb")
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
        Exec=*) printf 'Exec=%s\n' "$exec" ;;
        *) printf '%s\n' "$line" ;;
    esac
done < "$here/$appId.desktop" > "$entry.new"
chmod 644 "$entry.new"
mv -f "$entry.new" "$entry"
install -m 644 "$here/$appId.metainfo.xml" "$share/metainfo/$appId.metainfo.xml"
refreshCaches "$share"

# Tells the program it was installed by this installer and so may update itself; written last, so
# that an installation cut short does not pass for a whole one.
printf '%s\n' "$version" > "$lib/installed-version"

echo "lexorb $version installed in $lib"
case ":$PATH:" in
    *":$prefix/bin:"* | *":$prefix/bin/:"*) ;;
    *) echo "$prefix/bin is not on your PATH: start lexorb from the menu, or as $lib/lexorb" ;;
esac
if [ "$restart" -eq 1 ]; then
    # Its own session, so that it outlives this installer and the folder it runs from.
    cd "$HOME"
    setsid "$lib/lexorb" "$@" </dev/null >/dev/null 2>&1 &
elif [ -n "$running" ]; then
    echo "lexorb is open: close it and start it again to play version $version"
fi
