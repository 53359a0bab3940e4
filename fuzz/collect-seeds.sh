#!/usr/bin/env bash
# Gathers the starting inputs of the fuzz target into DIR (emptied first): each fixture file and
# QLC+ definition kept with the tests, and each fixture the test sources hold as a raw string literal (an
# <ORVO> document or a piece of one). Nothing is stored twice in the repository;
# the seeds are made afresh from the tests at every run.
#
#   fuzz/collect-seeds.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ]; then
    echo "usage: fuzz/collect-seeds.sh DIR" >&2
    exit 2
fi
dir=$1
rm -rf "$dir"
mkdir -p "$dir"

while IFS= read -r -d '' file; do
    name=$(echo "$file" | tr '/' '_')
    cp "$file" "$dir/$name"
done < <(find tests \( -name '*.xml' -o -name '*.qxf' \) -type f -print0)

# The literals keep their text as the tests have it: R"( ... )" is byte for byte what the test
# imports.
find tests -name '*.cpp' -type f -print0 | SEED_DIR=$dir xargs -0 perl -0777 -ne '
    my $source = $ARGV;
    $source =~ s{/}{_}g;
    my $n = 0;
    while (/R"\((.*?)\)"/sg) {
        my $text = $1;
        next unless $text =~ /<ORVO|<ChannelType|<Wheel/;
        $n++;
        open(my $out, ">", "$ENV{SEED_DIR}/$source.$n.xml") or die "$!";
        print $out $text;
        close($out);
    }'

echo "$(find "$dir" -type f | wc -l) seeds in $dir"
