#!/usr/bin/env bash
# The whole project built with AddressSanitizer and UndefinedBehaviorSanitizer
# and its whole test suite run (build-asan); then ThreadSanitizer over the
# tests that run a job on its worker thread while the window (or the
# command-line front end) serves Stop (build-tsan). Any report fails the run.
#
#   tools/ci-sanitizers.sh            both
#   tools/ci-sanitizers.sh asan       only the first
#   tools/ci-sanitizers.sh tsan       only the second
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-all}
jobs=${JOBS:-$(nproc)}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# The tests of the thread subset: the window's jobs and Stop, the workers,
# the jobs on their threads, and Ctrl-C and the batch dump's reader of
# standard input in the command-line front end.
# Left out: the window tests that run their jobs through the fixture's
# run_job, whose own bookkeeping is handed between the threads only through
# Qt (a slot object freed on one thread after the other called it), which
# ThreadSanitizer cannot follow in an uninstrumented Qt (see tools/tsan.supp).
tsan_tests='^(Gui|GuiJob|Workers|About|WindowStop|WindowQuitNow|DumpJob|DumpWindows|FlashJob[A-Za-z]*|SimFaults|CliInterrupt|CliDumpEach|CliProgress|CliProgressWidth|CliRoundTrip|SaveButton|SaveBackup|SaveRestore)\.|/(FlashJob[A-Za-z]*|SaveJobs|DumpBySize|DumpAfterStuckProbe)\.'
tsan_left_out='^GuiJob\.(ASecondFlashReusesTheWorkerWithTheNewName|DumpThenFlashOnTheirOwnWorkers|AJobRefusedForAnotherHolderEndsAsAFailureAndSendsNothing)$'

export QT_QPA_PLATFORM=offscreen

configure_and_build() {  # dir, flags
  local dir=$1 flags=$2
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
  cmake --build "$dir" -j "$jobs"
}

if [ "$what" = all ] || [ "$what" = asan ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: build-asan, every test"
  # Set before the build too: the test lists are read from the executables.
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
  export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
  # GCC's flow analysis sees the instrumented code of libstdc++ (std::regex's
  # std::function) as maybe uninitialized; the plain build keeps that warning.
  configure_and_build build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
  # The fault sweep runs every job some four thousand times; under the
  # sanitizers that outgrows its time limit on a two-core machine. Here it
  # looks for memory faults on every row's paths, which a score of steps a
  # row reaches; the full sampling runs in the plain build (make test).
  export KESTREL_SWEEP_MAX_STEPS=${KESTREL_SWEEP_MAX_STEPS:-20}
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS KESTREL_SWEEP_MAX_STEPS
fi

if [ "$what" = all ] || [ "$what" = tsan ]; then
  echo "== ThreadSanitizer: build-tsan, the jobs on their worker threads with Stop"
  export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp:print_suppressions=0
  configure_and_build build-tsan "-fsanitize=thread -fno-omit-frame-pointer"
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 600 -R "$tsan_tests" -E "$tsan_left_out"
  unset TSAN_OPTIONS
fi
