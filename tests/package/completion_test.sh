#!/usr/bin/env bash
# completion_test.sh SCRIPT: the bash completion of kestrel-cli offers the
# commands, the options and the right kind of file name at each place, with
# "=" splitting a word as bash does and also kept in one word.
. "$(dirname "$0")/lib.sh"
script=$(realpath "$1")
# shellcheck source=/dev/null
. "$script"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir roms
touch mygame.ngp Other.NGC color.ngpc notes.txt "with space.ngc" roms/inside.ngp

# offered WORD... : what completing the last WORD offers, sorted, one line.
offered() {
    COMP_WORDS=(kestrel-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _kestrel_cli
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|' -
}

cases=(
    # words typed ('' is an empty word), then what the last one offers
    "''" "backup-save|dump|flash|identify|info|restore-save|verify"
    "f" "flash"
    "i" "identify|info"
    "v" "verify"
    "-" "--device|--device=|--each|--force|--full|--help|--map|--rom|--rom=|--simulate|--simulate=|--version|-h|-v"
    "--f" "--force|--full"
    "flash --f" "--force|--full"
    "dump --f" ""
    "dump -" "--device|--device=|--each|--help|--map|--simulate|--simulate=|--version|-h|-v"
    "verify --" "--device|--device=|--help|--map|--simulate|--simulate=|--version"
    "info --" "--device|--device=|--help|--simulate|--simulate=|--version"
    "flash --force ''" "Other.NGC|color.ngpc|mygame.ngp|roms|with space.ngc"
    "--force flash my" "mygame.ngp"
    "--ver" "--version"
    "info --de" "--device|--device="
    "flash ''" "Other.NGC|color.ngpc|mygame.ngp|roms|with space.ngc"
    "flash ro" "roms"
    "flash roms/" "roms/inside.ngp"
    "flash --full ''" "Other.NGC|color.ngpc|mygame.ngp|roms|with space.ngc"
    "verify ''" "Other.NGC|color.ngpc|mygame.ngp|roms|with space.ngc"
    "verify mygame.ngp ''" ""
    "dump ''" "Other.NGC|color.ngpc|mygame.ngp|notes.txt|roms|with space.ngc"
    "dump no" "notes.txt"
    "dump --each ''" "roms"
    "--each dump r" "roms"
    "--e" "--each"
    "identify ''" "Other.NGC|color.ngpc|mygame.ngp|notes.txt|roms|with space.ngc"
    "identify mygame.ngp no" "notes.txt"
    "identify a.ngp roms/" "roms/inside.ngp"
    "--device ''" "roms"
    "--device = r" "roms"
    "--device=r" "--device=roms"
    "--simulate = ''" "Other.NGC|color.ngpc|mygame.ngp|notes.txt|roms|with space.ngc"
    "--simulate = no" "notes.txt"
    "--simulate =" "Other.NGC|color.ngpc|mygame.ngp|notes.txt|roms|with space.ngc"
    "--simulate=no" "--simulate=notes.txt"
    "--device roms fl" "flash"
    "--device = roms flash my" "mygame.ngp"
    "--simulate = cart.bin flash my" "mygame.ngp"
    "--simulate info ''" ""
    "info ''" ""
    "flash mygame.ngp ''" ""
    "dump back.ngp --simulate ''" ""
    "-- ''" "backup-save|dump|flash|identify|info|restore-save|verify"
    "-- flash -" ""
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    read -ra words <<<"${cases[i]}"
    [ "${words[-1]}" = "''" ] && words[-1]=""
    got=$(offered "${words[@]}")
    [ "$got" = "${cases[i + 1]}" ] || fail "kestrel-cli ${cases[i]}<TAB>: offered '$got', wanted '${cases[i + 1]}'"
done

# The lazy loader of bash-completion finds the file by the command's name.
complete -p kestrel-cli | grep -q -- '-F _kestrel_cli kestrel-cli$' || fail "no completion registered for kestrel-cli"
finish
