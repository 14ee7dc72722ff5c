#!/usr/bin/env bash
# Runs every example the README shows, as written, the way a newcomer types them after the
# README's set-up (`./build.sh demo`, `./build.sh test`): each fenced `zyldor run` script saved in
# the repository's root and run with `build/zyldor run`, and each `zyldor` command written out in
# full in the text, with the variables set before it where the line sets them (one with
# placeholders such as FILE or [--quad] is a synopsis, not an example). They run in a scratch
# folder laid out as the checkout (build/ the build folder, docs/ and the sessions a copy,
# tests/data the test data): what they save beside themselves stays there, what they write into
# build/ goes to the build as it would from the checkout. The first example that fails stops the
# run.
#   readme_examples.sh SOURCE BUILD WORK
set -euo pipefail
source_dir=$1 build_dir=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
ln -s "$build_dir" "$work/build"
cp -r "$source_dir/docs" "$work/docs"
mkdir -p "$work/tests/zdforsw"
cp -r "$source_dir/tests/zdforsw/sessions" "$work/tests/zdforsw/sessions"
ln -s "$source_dir/tests/data" "$work/tests/data"
export ZYLDOR_REGISTRY_FILE="$work/registry.dat" XDG_DATA_HOME="$work/userdata"
cd "$work"

# The examples, one a record: "script" and its lines, or "command" and its words (the variables
# it sets first, NAME=value); a fenced block whose first line runs build.sh is the set-up itself.
perl -e '
  local $/; my $text = <STDIN>;
  my $n = 0;
  while ($text =~ /^```[^\n]*\n(.*?)^```/msg) {
    my $block = $1;
    next if $block =~ /^\s*\.\/build\.sh/;
    $n++;
    open(my $out, ">", "readme-$n.zrun") or die; print $out $block; close $out;
    print "script readme-$n.zrun\n";
  }
  $text =~ s/^```.*?^```//msg;
  my %seen;
  while ($text =~ /`((?:[A-Z][A-Z0-9_]*=\S+\s+)*)((?:build\/)?zyldor\s[^`]*)`/g) {
    my @settings = split /\s+/, $1;
    my @words = split /\s+/, $2;
    next if grep { /^[A-Z][A-Z0-9_]*(\.[a-z]+)?$|[\[\]|]|^WxH$/ } @words;
    next if @words < 3 && $words[1] ne "demo";
    $words[0] = "build/zyldor";
    unshift @words, "env", @settings if @settings;
    print "command @words\n" unless $seen{"@words"}++;
  }
' <"$source_dir/README.md" >examples.txt

count=0
while read -r kind rest; do
  count=$((count + 1))
  if [ "$kind" = script ]; then
    echo "== build/zyldor run $rest"
    sed 's/^/   | /' "$rest"
    command=(build/zyldor run "$rest")
  else
    echo "== $rest"
    read -r -a command <<<"$rest"
  fi
  if ! "${command[@]}" >"$work/output.txt" 2>&1; then
    cat "$work/output.txt"
    echo "readme: the example above fails" >&2
    exit 1
  fi
  tail -n 3 "$work/output.txt"
  if grep -q "^zyldor: " "$work/output.txt"; then
    echo "readme: the example above reports a failure" >&2
    exit 1
  fi
done <"$work/examples.txt"
echo "readme: $count examples ran"
