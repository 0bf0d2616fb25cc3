#!/usr/bin/env bash
# tests/scripts/run_quolin_damaged_names.sh PROGRAM EXAMPLES WRITER [LSDYNA [PARTS]] -- files
# that must not pass for good ones, damaged files that must not fail whole,
# names that must reach their command whole:
#   1. on the example beam, "readvolume" of a 1-byte file and of 4 KB of
#      random bytes, and "readlines" of a stiffener file with 64 NUL bytes
#      in its one line: each fails with an error naming its file;
#   2. "ride save" and "ride load" of a quoted name with a blank write and
#      read that name (no quote characters in it), and "th open" of a
#      quoted missing name names it once, without doubled quotes;
#   3. "export nkf" of a grid of one step, "all" and "alldata" (to a quoted
#      name with a blank), writes the whole database and answers 0;
#   4. "quolin 'x\"y.nkf'" with files "x" and "xy.nkf" at hand: refused
#      naming it, and neither of the others is opened;
#   5. LS-DYNA families of WRITER (write_damaged_sets: states of 14 words
#      with element deletion, in d3plot01 and d3plot02) whose d3plot01 ends
#      inside a word, in 4- and 8-byte words: five states and one, d3plot01
#      cut to 17 bytes (no state is whole); four states split inside the
#      fourth, d3plot01 with 2 bytes more (the three before the damage).
#      Each opens with those states, one warning names d3plot01 with where
#      they end, each state reads and so does an animation of them all; the
#      state after them is no state;
#   6. copies of the real families in LSDYNA (the shared test data) with one
#      member cut short: each opens with the states wholly before the cut,
#      each of which "readstate" and "info" show with the values the whole
#      family has for it, one warning names the cut member with where the
#      states end, and the state after them is no state. Skipped (77)
#      without the shared test data;
#   7. with the example beam open, "open" of the ansys family whose base
#      file is cut inside its geometry (to 19 of its 20 blocks): refused
#      with an error naming it, and "info" still shows the beam; the family
#      with d3plot01 all zeros opens with no state, one warning naming
#      d3plot01 saying it holds only zeros; both in folders named
#      "geometry, no state is whole" and "zeros, states end y";
#   8. copies of the real families with two members damaged at once, with
#      zeros from a state's time word on, and with a run still writing: the
#      ansys d3plot01 cut inside its state 11 and d3plot02 cut too (ten
#      states, the warning names d3plot01), the ansys base file cut inside
#      its geometry and d3plot01 without its end marker (refused, naming
#      d3plot), node_temperature's d3plot01 zero from state 12's time word
#      on (ten states: state 11 ends with zeros of its own, so the zeros
#      begin inside it and it is dropped), and the ansys
#      d3plot02 holding its state and one more without the end marker (23
#      states and no warning: a run still writing);
#   9. the ansys d3plot01 zero from a quarter into state 2 to its end (one
#      state: state 2 is not shown with zeros for its values), the
#      projectile's numbered members each cut to 457,376 bytes (no state is
#      assembled across the cuts), the ansys states written again over
#      members of 40,960 bytes (22 states, as the family has them) with
#      d3plot30, which state 22 fills, all zeros (22 states, no warning:
#      zeros inside a state are its values), and node_temperature's base
#      file cut inside its part titles with d3plot01 ending after state 10
#      (named; no state);
#  10. the ansys states over members of 40,960 bytes with d3plot20 longer by
#      1,000 bytes (13 states, the warning names d3plot20: it has words past
#      its writer's length), and the beam family written again over members
#      of its base file's length with state 1 zero after its coordinates
#      (a model at rest): 12 states, no warning, the values of the family
#      with the same zeros written whole.
# PARTS lists the parts that run (all where empty): part 1 is 1-5 above,
# parts 2 to 6 are 6 to 10. A test runs each group of parts, so that none
# takes long on a busy machine.
set -uo pipefail
program="$1"; examples="$2"; writer="$3"; lsdyna="${4:-}"; parts="${5:-}"
scripts="$(cd "$(dirname "$0")" && pwd)"
. "$scripts/fresh_home.sh"
out="$home/out.txt"
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
. "$scripts/lsdyna_families.sh"

cp "$examples/beam.nkf" beam.nkf
# The one warning of a cut member: it names the member and where the states
# end (after STATES states).
warned_once() { # warned_once MEMBER STATES
  local end="states end with state $2 at time"
  [ "$2" -eq 0 ] && end="no state is whole\\."
  [ "$(grep -c '^Warning: ' "$out")" -eq 1 ] &&
    grep -Eq "^Warning: LS-DYNA family file $1 (ends inside|ends after state [0-9]+ without its end marker|is cut short after its end marker).*$end" "$out"
}

if part 1; then
  printf 'x' > one.vol
  head -c 4096 /dev/urandom > random.vol
  { printf 'Name Number x y z x y z\nS1\t'; head -c 64 /dev/zero; printf '3 0 0 0 1000 0 0\n'; } \
    > nul.lin
  printf '%s\n' 'debugcommands on' "readvolume \"$PWD/one.vol\"" \
    "readvolume \"$PWD/random.vol\"" "readlines \"$PWD/nul.lin\"" \
    "ride save \"$PWD/a b.rid\"" "ride load \"$PWD/a b.rid\"" "th open \"$PWD/missing file\"" \
    "grid3d 2 2 2 1 1 \"$PWD/g.nkf\"" "export nkf $PWD/o.nkf all" \
    "export nkf \"$PWD/o 2.nkf\" alldata" 'exit' > "$brovik/fileopen.qlc"
  timeout "$(wait_limit 60)" "$program" beam.nkf >"$out" 2>&1 || fail "run 1 ended with status $?"

  # The messages a failed line gave before the runner's report of it.
  failed_with() { # failed_with LINE TEXT
    awk -v line="$1" -v text="$2" '
      /^>>> / { at = (substr($0, 5) == line); seen = 0; next }
      at && index($0, text) { seen = 1 }
      at && $0 == "Error: Command: " line { found = 1; ok = seen; exit }
      END { exit found ? !ok : 2 }' "$out"
  }
  for f in one.vol random.vol; do
    failed_with "readvolume \"$PWD/$f\"" "File \"$PWD/$f\"" || fail "readvolume $f"
  done
  failed_with "readlines \"$PWD/nul.lin\"" "$PWD/nul.lin" || fail "readlines of NUL bytes"

  [ -f "a b.rid" ] || fail "ride save did not write 'a b.rid'"
  ls | grep -q '"' && fail "a file name with quote characters was written"
  grep -qF "Ride specification read from command file: $PWD/a b.rid" "$out" || fail "ride load"
  grep -qF "File \"$PWD/missing file\": no such file." "$out" || fail "th open: the name"
  grep -qF '""' "$out" && fail "a name in doubled quotes"

  for f in o.nkf "o 2.nkf"; do
    grep -qxF "Successful export of entire result database to file: $PWD/$f" "$out" ||
      fail "export nkf $f: not the whole database"
    [ -s "$f" ] || fail "export nkf $f: nothing written"
  done
  grep -qF "Error: Command: export nkf" "$out" && fail "an export failed"

  # The viewer keeps running after a file that does not open: stopped once
  # the refusal has come (the parse of the command line ends with it).
  cp beam.nkf x
  cp beam.nkf xy.nkf
  rm "$brovik/fileopen.qlc"
  bash "$scripts/run_quolin_until.sh" "File name contains a double quote" 60 \
    "$program" 'x"y.nkf' >"$out" 2>&1
  grep -qF "File name contains a double quote or a line break: x\"y.nkf" "$out" ||
    fail "quolin 'x\"y.nkf': no refusal naming it"
  grep -q "opened\." "$out" && fail "quolin 'x\"y.nkf' opened a file"

  # A family with a member ending inside a word opens with the states wholly
  # before the damage: "STATES SPLIT BYTES" for the writer, then the states kept.
  for words in 4 8; do
    for family in "6 70 17 0" "4 47 $((47 * words + 2)) 3"; do
      set -- $family
      states=$4
      dir="$PWD/cut_${words}_$1_$3"
      mkdir "$dir"
      "$writer" d3plot "$dir" "$words" "$1" "$2" "$3" || fail "write_damaged_sets d3plot $words $family"
      {
        echo 'debugcommands on'
        for s in $(seq 1 $((states + 1))); do echo "readstate $s 1 1"; done
        [ "$states" -gt 1 ] && echo "animresults 1 $states 1"
        echo exit
      } >"$brovik/fileopen.qlc"
      timeout "$(wait_limit 60)" "$program" "$dir/d3plot" >"$out" 2>&1 || fail "$dir: status $?"
      grep -qxF "Primary file $dir/d3plot opened." "$out" || fail "$dir: not opened"
      warned_once "$dir/d3plot01" "$states" || fail "$dir: not one warning naming d3plot01 and state $states"
      for s in $(seq 1 "$states"); do
        grep -qxF "Error: Command: readstate $s 1 1" "$out" && fail "$dir: readstate $s failed"
      done
      grep -qxF "Error: Command: readstate $((states + 1)) 1 1" "$out" ||
        fail "$dir: readstate $((states + 1)) answered 0"
      grep -qF "Error: Command: animresults" "$out" && fail "$dir: the animation failed"
    done
  done
  echo "damaged files refused, names kept whole, a cut family opened with its whole states"
fi

if [ -z "$lsdyna" ] || [ ! -d "$lsdyna" ]; then
  echo "no shared LS-DYNA test data at ${lsdyna:-(none given)}: the real families are skipped"
  exit 77
fi
ansys="$lsdyna/ansys-example-data/d3plot"
projectile="$lsdyna/ansys-example-data/d3plot_projectile"
temperature="$lsdyna/lasso-python/d3plot_node_temperature"
# The 21 states of d3plot01 and d3plot02's state with the end marker, over
# members of 40,960 bytes, the last padded to whole 512-word blocks.
mkdir split
cp "$ansys/d3plot" split/
{ head -c 1174572 "$ansys/d3plot01"; head -c 55936 "$ansys/d3plot02"; } |
  split -b 40960 -d -a 2 --numeric-suffixes=1 - split/d3plot
truncate -s 2048 split/d3plot31
# The families cut below read whole once each, every state of the ansys
# family and the projectile, d3plot_solid_int's first 8: the values of their
# first states are the lines they begin with (6 a state), whichever run
# below compares with them.
if part 2 || part 5; then
  mkdir whole
  cp "$ansys"/d3plot* whole/
  read_states "$PWD/whole" 22 whole22.txt
  [ "$(wc -l <whole22.txt)" -eq $((6 * 22)) ] || fail "the whole ansys family: not every state shown"
fi
if part 2; then
  mkdir projwhole solidwhole
  cp "$projectile"/d3plot* projwhole/
  cp "$lsdyna/lasso-python/d3plot_solid_int"/d3plot* solidwhole/
  read_states "$PWD/projwhole" 16 projwhole.txt
  read_states "$PWD/solidwhole" 8 solidwhole.txt
  [ "$(wc -l <projwhole.txt)" -eq $((6 * 16)) ] || fail "the whole projectile: not every state shown"
  [ "$(wc -l <solidwhole.txt)" -eq $((6 * 8)) ] || fail "the whole d3plot_solid_int: not every state shown"
  declare -A read_whole=(["ansys-example-data/d3plot"]=whole22.txt
    ["ansys-example-data/d3plot_projectile"]=projwhole.txt
    ["lasso-python/d3plot_solid_int"]=solidwhole.txt)
  # "FOLDER MEMBER BYTES STATES": the member cut to BYTES bytes keeps STATES
  # states. The ansys d3plot01 holds 21 states of 13,983 words.
  cut=0
  for case in "ansys-example-data/d3plot d3plot01 17 0" "ansys-example-data/d3plot d3plot01 4 0" \
    "ansys-example-data/d3plot d3plot01 $((5 * 13983 * 4)) 5" \
    "lasso-python/d3plot_solid_int d3plot01 5 0" \
    "lasso-python/d3plot_solid_int d3plot07 $((12288 - 8)) 7" \
    "ansys-example-data/d3plot_projectile d3plot05 1000 4"; do
    set -- $case
    cut=$((cut + 1))
    dir="$PWD/real_$cut"
    mkdir "$dir"
    cp "$lsdyna/$1"/d3plot* "$dir/"
    chmod u+w "$dir"/*
    head -n $((6 * $4)) "${read_whole[$1]}" >whole.txt
    head -c "$3" "$lsdyna/$1/$2" >"$dir/$2"
    read_states "$dir" "$4" kept.txt
    warned_once "$dir/$2" "$4" || fail "$dir: not one warning naming $2 and state $4"
    grep -qxF "Error: Command: readstate $(($4 + 1)) 1 1" "$out" ||
      fail "$dir: readstate $(($4 + 1)) of the cut family answered 0"
    [ "$(wc -l <kept.txt)" -eq $((6 * $4)) ] || fail "$dir: not every state shown"
    cmp -s whole.txt kept.txt || { diff whole.txt kept.txt; fail "$dir: values differ from the whole family's"; }
  done
  echo "real families with a member cut short opened with the states before the cut, as the whole ones have them"
fi

if part 3; then
  # The ansys family with its base file cut inside its geometry, and with
  # d3plot01 all zeros, opened over the example beam, in folders whose names
  # hold the words of where states end: the lines keep their words.
  geometry="geometry, no state is whole" zeros="zeros, states end y"
  mkdir "$geometry" "$zeros"
  cp "$ansys"/d3plot* "$geometry/"
  cp "$ansys"/d3plot* "$zeros/"
  chmod u+w "$geometry"/* "$zeros"/*
  head -c 38912 "$ansys/d3plot" >"$geometry/d3plot"
  head -c "$(wc -c <"$ansys/d3plot01")" /dev/zero >"$zeros/d3plot01"
  printf '%s\n' 'debugcommands on' "open \"$PWD/$geometry/d3plot\"" info "open \"$PWD/$zeros/d3plot\"" \
    'readstate 1 1 1' exit >"$brovik/fileopen.qlc"
  timeout "$(wait_limit 60)" "$program" beam.nkf >"$out" 2>&1 || fail "cut geometry, zeros: status $?"
  grep -qxF "Error: LS-DYNA family file $PWD/$geometry/d3plot ends inside its geometry, no state is whole." \
    "$out" || fail "the cut base file is not named"
  grep -qxF "Error: Command: open \"$PWD/$geometry/d3plot\"" "$out" || fail "the cut base file opened"
  sed -n '/^>>> info/,/^>>> open/p' "$out" | grep -q 'Number of nodes\.*: 99$' ||
    fail "the beam did not stay"
  grep -qxF "Primary file $PWD/$zeros/d3plot opened." "$out" || fail "the zero family did not open"
  [ "$(grep -c '^Warning: ' "$out")" -eq 1 ] &&
    grep -qxF "Warning: LS-DYNA family file $PWD/$zeros/d3plot01 holds only zeros, no state is whole." \
      "$out" || fail "not one warning that d3plot01 holds only zeros"
  grep -qxF "Error: Command: readstate 1 1 1" "$out" || fail "the zero family offers a state"
  echo "a base file cut inside its geometry refused by name, a member of zeros named"
fi

if part 4; then
  mkdir two geometry01 zeros12 live
  for d in two geometry01 live; do cp "$ansys"/d3plot* "$d/"; done
  cp "$temperature"/d3plot* zeros12/
  chmod u+w two/* geometry01/* zeros12/* live/*
  head -c 587284 "$ansys/d3plot01" >two/d3plot01
  head -c 50000 "$ansys/d3plot02" >two/d3plot02
  head -c 38912 "$ansys/d3plot" >geometry01/d3plot
  head -c 1174572 "$ansys/d3plot01" >geometry01/d3plot01
  { head -c 384648 "$temperature/d3plot01"; head -c $((804864 - 384648)) /dev/zero; } >zeros12/d3plot01
  # d3plot02's one state (13,983 words) twice, the second at time 0.0011
  # (0x3A902DE0), without the end marker.
  { head -c 55932 "$ansys/d3plot02"; printf '\xe0\x2d\x90\x3a'; head -c 55932 "$ansys/d3plot02" | tail -c +5; } \
    >live/d3plot02
  damaged_family "$PWD/two" 10 \
    "Warning: LS-DYNA family file $PWD/two/d3plot01 ends inside state 11, states end with state 10 at time 0.000449755."
  damaged_family "$PWD/zeros12" 10 \
    "Warning: LS-DYNA family file $PWD/zeros12/d3plot01 holds only zeros from state 11 on, states end with state 10 at time 7.4."
  damaged_family "$PWD/live" 23 ""
  # (The viewer keeps running after a file that does not open: stopped once
  # the refusal has come.)
  printf '%s\n' exit >"$brovik/fileopen.qlc"
  bash "$scripts/run_quolin_until.sh" "^Error: File \".*/geometry01/d3plot\"\\.\$" 60 \
    "$program" "$PWD/geometry01/d3plot" >"$out" 2>&1 || fail "the cut base file with d3plot01 cut too: no refusal"
  grep -qxF "Error: LS-DYNA family file $PWD/geometry01/d3plot ends inside its geometry, no state is whole." \
    "$out" || fail "the cut base file with d3plot01 cut too is not named"
  grep -q "opened\." "$out" && fail "the cut base file with d3plot01 cut too opened"
  echo "two damaged members show the first damage, zeros end the states before the state they begin in, a run still writing is whole"
fi

if part 5; then
  mkdir zeros2 cut457 split30 titles
  cp "$ansys"/d3plot* zeros2/
  cp "$projectile"/d3plot* cut457/
  cp "$temperature"/d3plot* titles/
  chmod u+w zeros2/* cut457/* titles/*
  { head -c 69912 "$ansys/d3plot01"; head -c $((1175552 - 69912)) /dev/zero; } >zeros2/d3plot01
  for f in cut457/d3plot?*; do head -c 457376 "$projectile/${f#cut457/}" >"$f"; done
  head -c $((21290 * 4)) "$temperature/d3plot" >titles/d3plot
  head -c $((10 * 8742 * 4)) "$temperature/d3plot01" >titles/d3plot01
  cp split/d3plot* split30/
  head -c 40960 /dev/zero >split30/d3plot30
  damaged_family "$PWD/zeros2" 1 \
    "Warning: LS-DYNA family file $PWD/zeros2/d3plot01 holds only zeros from state 2 on, states end with state 1 at time 0."
  damaged_family "$PWD/cut457" 0 \
    "Warning: LS-DYNA family file $PWD/cut457/d3plot01 ends inside state 1, no state is whole."
  damaged_family "$PWD/titles" 0 \
    "Warning: LS-DYNA family file $PWD/titles/d3plot is cut short after its end marker, no state is whole."
  read_states "$PWD/split" 22 kept.txt
  grep -q '^Warning: ' "$out" && fail "the family written again over members warned"
  cmp -s whole22.txt kept.txt || { diff whole22.txt kept.txt; fail "the family written again over members differs"; }
  read_states "$PWD/split30" 22 kept.txt
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "split30: a member of zeros inside state 22 warned"
  [ "$(wc -l <kept.txt)" -eq $((6 * 22)) ] || fail "split30: not every state shown"
  echo "zeros inside a state end the states before it, members cut to one length are named, a member of zeros inside a state is its values, cut titles are named"
fi

if part 6; then
  # d3plot20 of the ansys states over 40,960-byte members longer by the first
  # 1,000 bytes of d3plot21.
  mkdir long20
  cp split/d3plot* long20/
  head -c 1000 split/d3plot21 >>long20/d3plot20
  damaged_family "$PWD/long20" 13 \
    "Warning: LS-DYNA family file $PWD/long20/d3plot20 has words past its writer's length, states end with state 13 at time 0.000599904."
  # The beam family with state 1 (83,257 words from d3plot01's first) zero
  # after its 20 globals and 1,940 nodes' coordinates, whole and over members
  # of 108,544 bytes: d3plot01's 11 states without the end marker, then
  # d3plot02's state with it, the last member padded to whole blocks.
  beam="$lsdyna/ansys-example-data/d3plot_beam"
  mkdir rest restsplit
  cp "$beam"/d3plot* rest/
  chmod u+w rest/*
  dd if=/dev/zero of=rest/d3plot01 bs=4 seek=$((1 + 20 + 3 * 1940)) count=$((83257 - 1 - 20 - 3 * 1940)) \
    conv=notrunc status=none
  cp rest/d3plot restsplit/
  { head -c $((11 * 83257 * 4)) rest/d3plot01; head -c $((83258 * 4)) rest/d3plot02; } |
    split -b 108544 -d -a 2 --numeric-suffixes=1 - restsplit/d3plot
  last=$(ls restsplit/d3plot?* | tail -1)
  truncate -s $((($(wc -c <"$last") + 2047) / 2048 * 2048)) "$last"
  read_states "$PWD/rest" 12 whole.txt
  read_states "$PWD/restsplit" 12 kept.txt
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "restsplit: a model at rest warned"
  [ "$(wc -l <kept.txt)" -eq $((6 * 12)) ] || fail "restsplit: not every state shown"
  cmp -s whole.txt kept.txt || { diff whole.txt kept.txt; fail "restsplit: values differ from the family written whole"; }
  echo "a member longer than its writer's length is named, a model at rest split over members opens whole"
fi

