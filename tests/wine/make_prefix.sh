#!/bin/sh
# Makes a fresh Wine prefix for the end-to-end tests of the Windows programs
# and keeps its wine server running while they do.
#   make_prefix.sh PREFIX
# The prefix's registry holds no TMP, for the user or the system: a test
# that wants one sets it for its own run (WINETMP, see windows_under_wine.h).
set -eu
prefix=$1
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and they cannot be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
wineboot -i </dev/null >/dev/null 2>&1
wine reg delete 'HKCU\Environment' /v TMP /f
wine reg delete 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v TMP /f
# A name that begins with a dot is an ordinary name on Windows; Wine would
# give it the hidden attribute, as Linux file managers hide it.
wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f
# One server for every run of the tests, instead of one started per
# program; it goes by itself a minute after the last program ends.
# Its standard streams are not the caller's: CTest would wait for them.
wineserver -k
wineserver -w
wineserver -p60 </dev/null >/dev/null 2>&1
# The prefix's own processes (services.exe, explorer.exe and the like)
# start with the first program run in it and stay as long as the server,
# holding the streams they were started with: started here, away from
# CTest's, a test run directly under wine does not wait the server's
# minute for them.
wineboot </dev/null >/dev/null 2>&1
