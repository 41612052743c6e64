#!/bin/sh
# Makes DEST, a catalog for checking the storefront's pages: the sample store with 30 more green
# teas (a category of more than one page of 24), every policy text and an address, so that
# generation writes the second page of a category and the policy pages too.
# Usage: store-fixture.sh BUILD DEST
set -e
build=$1 dest=$2
rm -rf "$dest"
mkdir -p "$dest/output"
cp -R Catalogs/Sample/info Catalogs/Sample/data "$dest/"
csv="$dest.csv"
echo "type,sku,name,price,short_description,categories" >"$csv"
for n in $(seq 1 30); do
  echo "item,GT-EXTRA-$n,Green Tea No. $n,$((n + 3)).50,A green tea from the extra shelf.,Tea/Green Tea" >>"$csv"
done
"./$build/marlix" --home . import "$dest" "$csv" --no-pictures >/dev/null
rm -f "$csv"
"./$build/marlix" --home . set "$dest" \
  "ShippingPolicy=We ship within two working days.\nParcels over \$50 ship free." \
  "ReturnsPolicy=<p>Return unopened tea within <b>30 days</b> for a full refund.</p>" \
  "PrivacyPolicy=We keep your address only to send your order." \
  "TermsText=Prices include VAT.\n\nOrders are accepted when we send them." \
  "Address=Harbour Tea\n1 Quay Street\nPortsmouth" >/dev/null
