#!/bin/sh
# The compiler launcher of every tree: ccache keyed on paths relative to the checkout, so that a
# second clone of the same commit (or a worktree elsewhere) finds the objects a first one made.
# Debug information then names the folder relative to the build tree, which gdb resolves from
# there. Usage: ccache_launch.sh SOURCE_DIR MAX_SIZE compiler args...
root=$1 size=$2
shift 2
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
# The tests' precompiled header: ccache takes the header's contents as part of each key, and
# a file's __DATE__ or __TIME__ is none of this tree's business.
export CCACHE_SLOPPINESS=pch_defines,time_macros
# Only set when no configuration of the user's chose a size (see CMakeLists.txt).
[ -n "$size" ] && [ "$size" != - ] && export CCACHE_MAXSIZE="$size"
exec ccache "$@"
