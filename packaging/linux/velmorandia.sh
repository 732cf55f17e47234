#!/bin/sh
# The player's launcher. The game reads its files and writes logs/velmorandia.log in its working
# directory, so every player gets one of their own:
#
#   $XDG_STATE_HOME/velmorandia/   (~/.local/state/velmorandia/ when XDG_STATE_HOME is unset)
#     velmorandia.dat, inicio.wav  links to the installed files, which follow an upgrade
#     logs/                        a real directory: the game's log
#
# A new one is made complete under a temporary name and renamed into place, so that two launches
# at once never see a half-made one. Nothing is ever written into the installed files.
set -eu

PROGRAM=velmorandia
GAME_FILES="velmorandia.dat inicio.wav"

refuse() {
    printf '%s: %s\n' "$PROGRAM" "$1" >&2
    exit 1
}

# The installed tree, from this script's place in it, PREFIX/games/velmorandia, wherever a link
# to it lies.
prefix=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd -P)
binary=$prefix/lib/games/$PROGRAM/$PROGRAM
data=$prefix/share/games/$PROGRAM

# Each link made under a temporary name and renamed over the old one, which may point elsewhere.
link_game_files() {
    for file in $GAME_FILES; do
        [ "$(readlink "$1/$file")" = "$data/$file" ] && continue
        ln -s "$data/$file" "$1/.$file.$$" && mv -f -T "$1/.$file.$$" "$1/$file" || return 1
    done
}

# Whoever loses the race to rename throws its own copy away and takes the winner's.
prepare() {
    if [ ! -d "$directory" ]; then
        (umask 077 && mkdir -p "$state") || return 1
        work=$(mktemp -d "$state/.$PROGRAM.XXXXXX") || return 1
        # A launch interrupted here leaves no copy behind.
        trap 'rm -rf "$work"; exit 1' INT TERM HUP
        if ! { link_game_files "$work" && mkdir "$work/logs" && mv -T "$work" "$directory"; }; then
            rm -rf "$work"
            [ -d "$directory" ] || return 1
        fi
        trap - INT TERM HUP
    fi
    link_game_files "$directory" && mkdir -p "$directory/logs" && [ -w "$directory/logs" ]
}

# A relative XDG_STATE_HOME is invalid and ignored, as the XDG base directories prescribe.
case ${XDG_STATE_HOME:-} in
    /*) state=$XDG_STATE_HOME ;;
    *)
        if [ -z "${HOME:-}" ] || [ ! -d "$HOME" ]; then
            refuse "no hay directorio personal (HOME='${HOME:-}'): hace falta uno con permiso de escritura"
        fi
        state=$HOME/.local/state ;;
esac
directory=$state/$PROGRAM

prepare 2>/dev/null || refuse "no se puede escribir en '$directory': hace falta un directorio personal con permiso de escritura"
cd "$directory"
exec "$binary" "$@"
