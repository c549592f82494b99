# Shared by the packaging checks (sourced).

# ctest's SKIP_RETURN_CODE for these tests: a check whose tool is missing is
# skipped, not failed (make deps installs them all).
skip_status=77

# need TOOL PACKAGE: skip the check when TOOL is not installed.
need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "skip: $1 is not installed (Debian package $2)"
    exit "$skip_status"
}

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

failed=0
finish() {
    [ "$failed" -eq 0 ] && echo "ok"
    exit "$failed"
}

# A manual page's text without roff escapes for "-" and fonts, so that
# options read as they are typed.
plain_roff() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f\[[A-Z]*\]//g' "$1"
}

# roff_section PAGE NAME: the lines of section NAME (.SH NAME) of PAGE.
roff_section() {
    plain_roff "$1" | awk -v name="$2" '
        /^\.SH / { sub(/^\.SH +/, ""); gsub(/"/, ""); inside = ($0 == name); next }
        inside'
}
