#!/usr/bin/env bash
# Differential run: whether two builds' programs behave alike over the
# fixtures of the end-to-end suites.
#   tests/differential/run.sh OLD_BUILD_DIR NEW_BUILD_DIR [REPORT]
# Runs NEW_BUILD_DIR's end-to-end test programs with LAPLEDGER, ARCSPLICE
# and TRACKARC naming stubs of compare.sh: each invocation of a program
# runs OLD_BUILD_DIR's program in a copy of the test's scratch folder, then
# NEW_BUILD_DIR's for real, and compares exit status, standard output and
# error, and the resulting trees. Prints how many invocations were compared
# and every difference, also written to REPORT (differential-report.txt by
# default); exits 1 on any difference, failed test or failed comparison,
# and then keeps the outputs of every invocation that differed, and the
# suites' logs, in the folder it names. SUITES="trackarc_e2e ..." runs only
# those test programs.
# Left out: Wine and the browser, cases that run the program as another
# user (setpriv), cases that signal it, close its output early or race it
# against a clock, and cases that limit its descriptors or file sizes
# (ulimit), which would bind the stub's own copying too. Run as root, like
# CI: the copies keep owners, the suites' root-only cases run, and the
# run_with_drive_f cases mount.
# Not run by CI: it runs each program twice and copies a folder each time.
set -eu

[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD_DIR NEW_BUILD_DIR [REPORT]" >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
report=$(realpath "${3:-differential-report.txt}")
here=$(cd "$(dirname "$0")" && pwd)
programs="lapledger arcsplice trackarc"
suites=${SUITES:-lapledger_e2e lapledger_posix_e2e arcsplice_e2e arcsplice_posix_e2e trackarc_e2e trackarc_posix_e2e}
for program in $programs; do
  for build in "$old" "$new"; do
    [ -x "$build/$program/$program" ] || { echo "$0: no $build/$program/$program" >&2; exit 2; }
  done
done

left_out=(
  # Wine, the browser
  'WindowsPrograms.*' 'LapledgerBrowser.*'
  # a second local user
  '*AnotherUser*' 'LapledgerHostile.BackupThatIsNoRegularFileRefusesTheTrack'
  'LapledgerHostile.ReadOnlyRecordsLeaveABackupThatBlocksNoRetry'
  'LapledgerPosix.FilesThatMayNotBeReadAreToldNotTakenForMissing'
  'LapledgerPosix.FoldersThatCannotBeSearchedAreReported'
  'ArcspliceHostile.TemporaryFolderThatCannotBeOpenedIsRemoved'
  'ArcspliceHostile.DestinationThatMayNotBeWrittenIsRefusedAtOnce'
  'TrackarcDoctorHostile.ATrackFolderThatCannotBeOpened'
  'TrackarcExtract.ReplacedFilesKeepTheBitsOnlyOfTheUsersOwn'
  # signals, an output closed early, timing
  'LapledgerPosix.KilledAtAnyMomentEveryRecordsFileIsOldOrBlanked'
  'LapledgerPosix.InterruptedBlankallCleansUpAndEndsByTheSignal'
  'LapledgerPosix.InterruptedReportLeavesRecordsCsvOldOrComplete'
  'LapledgerPosix.AnInterruptionEndsAReportWhoseConsoleWaitsOnAPipe'
  'LapledgerHostile.SigtermEndsAReportReadingAPseudoFile'
  'LapledgerHostile.BlankingARecordsFileThatNeverEndsWritesNoMore'
  'ArcspliceCrash.*' 'ArcsplicePosix.InterruptedMergeCleansUpAndEndsByTheSignal'
  'ArcspliceSafety.CtrlCDuringAMergeLeavesNothingBehind'
  'TrackarcOutput.AReaderThatStopsEarlyEndsTheCommandQuietly'
  'TrackarcOutput.AnInterruptionEndsTheCommandWhoseOutputWaitsOnAPipe'
  'TrackarcSignals.*'
  # limits on descriptors and file sizes, which would bind the copying too
  'LapledgerPosix.TooFewDescriptorsLeaveNoTrackOutInSilence'
  'ArcspliceHostile.FewFileDescriptorsLeaveNoTemporaryFolder'
  'LapledgerPosix.FailedBackupOrRewriteLeavesRecordsIntactAndGoesOn'
  'LapledgerPosix.ReportThatCannotBeWrittenLeavesTheLastOne'
  'ArcsplicePosix.FileSizeLimitLeavesTheDestinationOldOrCompletelyMerged'
  'TrackarcExtract.FileSizeLimitLeavesNoHalfMember'
)
filter=-$(IFS=:; echo "${left_out[*]}")

work=$(mktemp -d "${TMPDIR:-/tmp}/differential.XXXXXX")
work=$(realpath "$work")
keep_work=no
trap '[ "$keep_work" = yes ] || rm -rf "$work"' EXIT
# The tests make their scratch folders here (ScratchDir reads TMPDIR), and
# the stubs find them here.
mkdir "$work/scratch"

failed_suites=""
for suite in $suites; do
  mkdir -p "$work/bin/$suite" "$work/cases/$suite"
  : > "$work/cases/$suite/invocations"
  for program in $programs; do
    printf "#!/bin/sh\nexec bash '%s' '%s' '%s' '%s' '%s' \"\$0\" \"\$@\"\n" "$here/compare.sh" "$old/$program/$program" \
      "$new/$program/$program" "$work/cases/$suite" "$work/scratch" > "$work/bin/$suite/$program"
    chmod +x "$work/bin/$suite/$program"
  done
  echo "$suite ..."
  if ! env -u WINDOWS_PROGRAMS TMPDIR="$work/scratch" LAPLEDGER="$work/bin/$suite/lapledger" \
      ARCSPLICE="$work/bin/$suite/arcsplice" TRACKARC="$work/bin/$suite/trackarc" \
      "$new/tests/$suite" --gtest_filter="$filter" > "$work/$suite.log" 2>&1; then
    failed_suites="$failed_suites $suite"
  fi
done

count() { cat "$work"/cases/*/invocations | grep -c "^$1" || true; }
same=$(count same) different=$(count different) alone=$(count 'not compared')
kept=$(find "$work/cases" -mindepth 2 -maxdepth 2 -name 'run.*' | wc -l)
unread=$(cat "$work"/cases/*/invocations | grep -c '^[a-z]* (standard' || true)
{
  for suite in $suites; do
    echo "$suite: $(grep -E '^\[  PASSED  \]|^\[  FAILED  \] [0-9]+ test|^\[  SKIPPED \] [0-9]+ test' "$work/$suite.log" | tr -s ' ' | tr '\n' ' ')"
  done
  echo "invocations compared: $((same + different)) ($different different; $unread with an output that was a pipe," \
    "not compared), not compared at all: $alone"
  grep -h '^not compared' "$work"/cases/*/invocations || true
  # Only the invocations that differed keep their folders, and any whose
  # comparison was cut short.
  for suite in $suites; do
    for case_dir in "$work/cases/$suite"/run.*; do
      [ -d "$case_dir" ] || continue
      echo
      echo "== $suite: $(cat "$case_dir/command")"
      if [ -s "$case_dir/differences" ]; then cat "$case_dir/differences"; else echo "(comparison cut short)"; fi
    done
    if [ -s "$work/cases/$suite/compare.log" ]; then
      echo
      echo "== $suite: messages of the comparison itself"
      head -n 40 "$work/cases/$suite/compare.log"
    fi
  done
  for suite in $failed_suites; do
    echo
    echo "== $suite: tests failed with the new programs"
    grep -E '^\[  FAILED  \]|Failure$' "$work/$suite.log" | head -n 40
  done
} > "$report"
cat "$report"
if [ "$kept" -gt 0 ] || [ -n "$failed_suites" ] || [ -n "$(cat "$work"/cases/*/compare.log 2> /dev/null)" ]; then
  keep_work=yes
  echo "report: $report; outputs of the invocations that differed and the suites' logs: $work"
  exit 1
fi
echo "report: $report"
