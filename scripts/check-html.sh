#!/bin/sh
# Checks every page and style sheet of the sample store, of the hostile test catalog (names
# full of quotes, <, & and letters beyond ASCII) and of a catalog imported from a Shopify export
# (descriptions that are HTML already), each made with every shipped package, with the Nu Html
# Checker. Errors and warnings both count; prints them and a count per store.
# Usage: check-html.sh BUILD VNU_JAR
set -e
build=$1 vnu=$2
work="$build/check-html"
failed=0
shopify="$work/Shopify"
rm -rf "$shopify"
mkdir -p "$work"
"./$build/marlix" --home . new "$shopify" >/dev/null
"./$build/marlix" --home . import "$shopify" tests/html/shopify-products.csv --no-pictures >/dev/null
for catalog in Catalogs/Sample tests/cli/Hostile "$shopify"; do
  for package in Modern Classic; do
    store="$work/$(basename "$catalog")-$package"
    ./scripts/store-copy.sh "$build" "$catalog" "$package" "$store"
    report="$store.txt"
    find "$store/output" -maxdepth 1 \( -name '*.html' -o -name '*.css' \) -print0 |
      xargs -0 java -jar "$vnu" --also-check-css --format gnu >"$report" 2>&1 || true
    errors=$(grep -c ': error:' "$report" || true)
    warnings=$(grep -c ': info warning:' "$report" || true)
    cat "$report"
    echo "$(basename "$catalog") with $package: $errors errors, $warnings warnings"
    [ "$errors" -eq 0 ] && [ "$warnings" -eq 0 ] || failed=1
  done
done
exit $failed
