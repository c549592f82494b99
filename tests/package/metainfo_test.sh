#!/usr/bin/env bash
# metainfo_test.sh METAINFO VERSION: the AppStream metainfo validates
# without errors, warnings or infos, except that the validator does not know
# our id's top-level domain; and its newest release is VERSION.
. "$(dirname "$0")/lib.sh"
need appstreamcli appstream
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$1" ||
    fail "appstreamcli validate"
newest=$(grep -o '<release [^>]*version="[^"]*"' "$1" | head -n1 | sed 's/.*version="\([^"]*\)"/\1/')
[ "$newest" = "$2" ] || fail "newest release in the metainfo is '$newest', the project's version is '$2'"
finish
