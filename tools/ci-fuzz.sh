#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs each
# for a short while (FUZZ_SECONDS, default 60), all at once, from the seed
# corpus in fuzz/corpus/<target>/. A crash, a leak or a sanitizer report
# fails the run; the input that caused it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
dir=build-fuzz

tools/install-deps.sh clang libclang-rt-14-dev
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON -DKESTREL_TESTS=OFF
cmake --build "$dir" -j "$jobs" --target fuzzers

targets=(fuzz_cart_header fuzz_mountinfo fuzz_sim_commands fuzz_device_options fuzz_cli_args fuzz_catalogue
         fuzz_adapter_folder fuzz_ngf_file)
declare -A max_len=([fuzz_cart_header]=1100 [fuzz_mountinfo]=4096 [fuzz_sim_commands]=8193
                    [fuzz_device_options]=512 [fuzz_cli_args]=512 [fuzz_catalogue]=20000
                    [fuzz_adapter_folder]=4096 [fuzz_ngf_file]=40000)
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
mkdir -p "$dir/findings" "$dir/logs"
pids=()
for t in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  work="$dir/corpus/$t"
  mkdir -p "$work"
  "$dir/fuzz/$t" "$work" "$root/fuzz/corpus/$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" \
    > "$dir/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -m1 -E '^stat::number_of_executed_units' "$dir/logs/$t.log" | awk '{print $2}') runs, no finding"
  else
    echo "$t: FAILED (log: $dir/logs/$t.log)"
    tail -40 "$dir/logs/$t.log"
    failed=1
  fi
done
exit $failed
