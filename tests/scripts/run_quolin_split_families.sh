#!/usr/bin/env bash
# tests/scripts/run_quolin_split_families.sh PROGRAM LSDYNA [PARTS] -- LS-DYNA
# families written again as a writer that splits states over members fills
# them, from the real families in LSDYNA (the shared test data), damaged;
# every state offered is read and shown by "info" with the values of the
# family written whole, and the one warning names what the family's words
# show:
#   1. the ansys states over members of 40,960 bytes with d3plot06 a copy of
#      d3plot05 (state 5's time, in the copy, lies above state 6's: three
#      states, each with the values of the family whole, the warning names
#      d3plot06), the base file and d3plot01-d3plot03 alone with d3plot02
#      longer by 1,000 bytes (no state, d3plot02 has words past its writer's
#      length), and the same states over members of 2,048 bytes (the time
#      words confirm that length, shorter than the base file's: 22 states,
#      the last member, not padded to whole blocks, is named).
#   2. families written again as the splitting writer fills members, each
#      state offered shown with the values of the family written whole:
#      the ansys states over members of 40,960 bytes cut at state 21's end
#      without the end marker, a job still writing (21 states, no warning),
#      and with d3plot10 and d3plot11 swapped (the states before them, the
#      warning names both); the ansys state 1 over members of
#      47,104 bytes, longer than the base file, d3plot01 and the last (one
#      state, no warning); states 1-3 over members of 43,008 bytes with
#      d3plot01 and d3plot02 a block longer (the warning names one of
#      them); the projectile's states over members of 700,416 bytes with
#      d3plot02 or d3plot08 a copy of the last (no state, or states 1-5:
#      none keeps the copy's words; the warning names the copy).
#   3. the same, where the family's end confirms the writer's length: the
#      ansys states 1-2 over members of 43,008 bytes with d3plot01 and
#      d3plot02, or d3plot01 alone, a block of zeros longer (no state
#      offered that is not the family's; d3plot01 named, or where both are
#      longer, d3plot03, which holds the end marker where no state ends);
#      all 22 states over
#      43,008-byte members with d3plot07 the first 26,284 bytes of d3plot29,
#      cut after its end marker (the states before it, d3plot07 named); the
#      qd-cae state over members of 190,464 bytes, a block shorter than its
#      base file, and the ansys states 1-5 as a job still writing over
#      members of 38,912 bytes (every state, no warning); the projectile's
#      states over 700,416-byte members with d3plot10 and d3plot11 swapped
#      (states 1-6, which lie wholly before them, both named); the ansys
#      states with d3plot27 and d3plot28 swapped (states 1-20, d3plot28
#      named: the data word d3plot27 puts at a time word's place falls in
#      order) and the projectile's with d3plot19 and d3plot20 (states 1-13,
#      both named); the
#      projectile's with d3plot03 and d3plot04 swapped or d3plot10 copied
#      over d3plot02 (the words cannot tell: no state, d3plot02 and
#      d3plot03 named as the two whose times disagree), and the last member
#      swapped forward there (d3plot20 with d3plot21: states 1-14) and in the
#      ansys states over 43,008-byte members (d3plot28 with d3plot29: states
#      1-20), the member holding the end marker named.
#   4. the time words weighed together where they disagree: the ansys
#      d3plot02 state written 22 times at times 0.005 to 0.110 over
#      members of 43,008 bytes with d3plot14 and d3plot15 swapped (states
#      1-9, both named: only the two left out leave the rest in order),
#      with d3plot25 and d3plot27 swapped (states 1-18; d3plot28 alone
#      will do too: d3plot25 and d3plot28 named as the two whose times
#      disagree) and with d3plot02 copied over d3plot03 (no state; d3plot01
#      and d3plot03 named); the projectile as written, a state a member,
#      with d3plot15 copied over d3plot03 (states 1-2, d3plot03 named) and
#      d3plot03 and d3plot05 swapped (states 1-2, d3plot03 and d3plot04
#      named), and without d3plot05 (states 1-4, d3plot05 named missing);
#      the projectile over 700,416-byte members without d3plot18, the
#      later ones renumbered (no length confirmed: no state, d3plot19 named,
#      where read with the members' length the time words are out of
#      order); the 22 states over 43,008 bytes with d3plot27's time word
#      not a number and the last member a block longer (states 1-19,
#      d3plot27 named: one damaged time word keeps the length the end
#      confirms).
# PARTS lists the parts that run (all where empty), each ending with its
# line of output: part 1 is 1 above, parts 2-4 are 2, parts 5-8 are 3, and
# part 9 the ansys stream of 4, part 10 its projectile families. A test
# runs each group of parts, so that none takes long on a busy machine.
# Skipped (77) without the shared test data.
set -uo pipefail
program="$1"; lsdyna="${2:-}"; parts="${3:-}"
scripts="$(cd "$(dirname "$0")" && pwd)"
. "$scripts/fresh_home.sh"
out="$home/out.txt"
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
. "$scripts/lsdyna_families.sh"
if [ -z "$lsdyna" ] || [ ! -d "$lsdyna" ]; then
  echo "no shared LS-DYNA test data at ${lsdyna:-(none given)}: skipped"
  exit 77
fi
ansys="$lsdyna/ansys-example-data/d3plot"
projectile="$lsdyna/ansys-example-data/d3plot_projectile"
# The values of the whole families' states (6 lines a state).
if part 1 || part 2 || part 3 || part 5 || part 6 || part 7 || part 8; then
  mkdir whole
  cp "$ansys"/d3plot* whole/
  chmod u+w whole/*
  read_states "$PWD/whole" 22 whole22.txt
  [ "$(wc -l <whole22.txt)" -eq $((6 * 22)) ] || fail "the whole ansys family: not every state shown"
fi
if part 4 || part 7 || part 8 || part 10; then
  mkdir projwhole
  cp "$projectile"/d3plot* projwhole/
  chmod u+w projwhole/*
  read_states "$PWD/projwhole" 16 projwhole.txt
  [ "$(wc -l <projwhole.txt)" -eq $((6 * 16)) ] || fail "the whole projectile: not every state shown"
fi
# The 21 states of d3plot01 and d3plot02's state with the end marker, over
# members of 40,960 bytes, the last padded to whole 512-word blocks.
mkdir split
cp "$ansys/d3plot" split/
{ head -c 1174572 "$ansys/d3plot01"; head -c 55936 "$ansys/d3plot02"; } |
  split -b 40960 -d -a 2 --numeric-suffixes=1 - split/d3plot
truncate -s 2048 split/d3plot31
# The same 22 states over members of 43,008 bytes in DIR, the last padded.
split43() { # split43 DIR
  mkdir "$1"
  cp "$ansys/d3plot" "$1/"
  { head -c 1174572 "$ansys/d3plot01"; head -c 55936 "$ansys/d3plot02"; } |
    split -b 43008 -d -a 2 --numeric-suffixes=1 - "$1/d3plot"
  truncate -s 26624 "$1/d3plot29"
}
# Swaps members A and B of FAMILY.
swap_members() { # swap_members FAMILY A B
  mv "$1/d3plot$2" "$1/x" && mv "$1/d3plot$3" "$1/d3plot$2" && mv "$1/x" "$1/d3plot$3"
}
# DIR made anew as a copy of FAMILY with members A and B swapped, or with
# member A a copy of B.
changed_copy() { # changed_copy FAMILY DIR swap|copy A B
  rm -rf "$2"
  cp -r "$1" "$2"
  if [ "$3" = swap ]; then swap_members "$2" "$4" "$5"; else cp "$1/d3plot$5" "$2/d3plot$4"; fi
}
# The ansys end marker.
marker() { tail -c +55933 "$ansys/d3plot02" | head -c 4; }
# The projectile's 16 states (914,760 bytes each) and the end marker over
# members of 700,416 bytes, the last (d3plot21) padded to whole blocks.
mkdir projsplit
cp "$projectile/d3plot" projsplit/
{
  for f in "$projectile"/d3plot??; do head -c 914760 "$f"; done
  tail -c +914761 "$projectile/d3plot16" | head -c 8
} | split -b 700416 -d -a 2 --numeric-suffixes=1 - projsplit/d3plot
truncate -s 630784 projsplit/d3plot21

if part 1; then
  # The ansys states over 40,960-byte members: d3plot06 a copy of d3plot05;
  # four files with d3plot02 longer by 1,000 bytes; members of 2,048 bytes.
  mkdir copy06 long02 small
  cp split/d3plot* copy06/
  cp split/d3plot05 copy06/d3plot06
  cp split/d3plot split/d3plot01 split/d3plot02 split/d3plot03 long02/
  head -c 1000 split/d3plot03 >>long02/d3plot02
  cp "$ansys/d3plot" small/
  { head -c 1174572 "$ansys/d3plot01"; head -c 55936 "$ansys/d3plot02"; } |
    split -b 2048 -d -a 3 --numeric-suffixes=1 - small/d3plot
  for f in small/d3plot0??; do mv "$f" "small/d3plot${f#small/d3plot0}"; done
  damaged_family "$PWD/copy06" 3 \
    "Warning: LS-DYNA family file $PWD/copy06/d3plot06 holds time words out of order: state 5 has a time not below the time of state 6, states end with state 3 at time 9.9946e-05."
  read_states "$PWD/copy06" 3 kept.txt
  head -n 18 whole22.txt | cmp -s - kept.txt || { head -n 18 whole22.txt | diff - kept.txt; fail "copy06: values differ from the whole family's"; }
  damaged_family "$PWD/long02" 0 \
    "Warning: LS-DYNA family file $PWD/long02/d3plot02 has words past its writer's length, no state is whole."
  damaged_family "$PWD/small" 22 \
    "Warning: LS-DYNA family file $PWD/small/d3plot601 is cut short after its end marker, states end with state 22 at time 0.00100016."
  echo "a copied member of a split family ends the states before it, a longer member is named, members shorter than the base file whose words confirm their length hold every state"
fi

if part 2; then
  # The ansys states as the splitting writer fills members of 40,960 bytes
  # (split, above): cut at state 21's end without its end marker (a job
  # still writing, d3plot29 27,692 bytes, d3plot30 and d3plot31 not yet
  # written): 21 states, no warning. d3plot10 and d3plot11 swapped: left
  # out together, and only so, they leave every other time word in order:
  # the 6 states before d3plot10, the warning names both.
  mkdir running swapped
  cp split/d3plot split/d3plot0? split/d3plot1? split/d3plot2? running/
  rm running/d3plot29
  head -c 27692 split/d3plot29 >running/d3plot29
  families_states "$PWD/running" 22 whole22.txt
  [ "$offered" -eq 21 ] || fail "running: $offered states, not 21"
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "running: a job still writing warned"
  cp split/d3plot* swapped/
  cp split/d3plot10 swapped/d3plot11
  cp split/d3plot11 swapped/d3plot10
  families_states "$PWD/swapped" 22 whole22.txt
  [ "$offered" -eq 6 ] || fail "swapped: $offered states, not 6"
  warned_of_both "$PWD/swapped" d3plot10 d3plot11
  echo "a split job still writing is whole, two members swapped end the states before them"
fi

if part 3; then
  # State 1 with the end marker over members of 47,104 bytes, longer than
  # the base file (d3plot01 and d3plot02, padded): its one state, as the
  # family written whole has it, no warning. States 1 to 3 over members of
  # 43,008 bytes (d3plot01 to d3plot04) with d3plot01 and d3plot02 a block
  # longer: no state that is not the family's, the warning names one of them.
  mkdir one longer
  cp "$ansys/d3plot" one/
  cp "$ansys/d3plot" longer/
  { head -c 55932 "$ansys/d3plot01"; marker; } | split -b 47104 -d -a 2 --numeric-suffixes=1 - one/d3plot
  truncate -s 10240 one/d3plot02
  families_states "$PWD/one" 2 whole22.txt
  [ "$offered" -eq 1 ] || fail "one: $offered states, not 1"
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "one: a whole family warned"
  { head -c $((3 * 55932)) "$ansys/d3plot01"; marker; } |
    split -b 43008 -d -a 2 --numeric-suffixes=1 - longer/d3plot
  truncate -s 38912 longer/d3plot04
  head -c 2048 /dev/zero >>longer/d3plot01
  head -c 2048 /dev/zero >>longer/d3plot02
  families_states "$PWD/longer" 4 whole22.txt
  warned_of "$PWD/longer" 'd3plot01|d3plot02'
  echo "a whole family over members longer than its base file reads whole, two longer members give no wrong state"
fi

if part 4; then
  # The projectile over 700,416-byte members (projsplit) with a member
  # before the last a copy of d3plot21: d3plot02, into which state 1 runs
  # (no state), and d3plot08, into which state 6 runs (states 1 to 5); the
  # states offered are the family's, the warning names the copy.
  for copy in "02 0" "08 5"; do
    set -- $copy
    changed_copy projsplit projcopy copy "$1" 21
    families_states "$PWD/projcopy" 16 projwhole.txt
    [ "$offered" -eq "$2" ] || fail "projcopy d3plot$1: $offered states, not the $2 before it"
    warned_of "$PWD/projcopy" "d3plot$1"
  done
  echo "a member before the last holding the end marker keeps no state's words"
fi

if part 5; then
  # The ansys states 1-2 (and the end marker) over members of 43,008 bytes,
  # d3plot03 the last, padded: d3plot01 and d3plot02, or d3plot01 alone, a
  # block of zeros longer.
  mkdir long12 long1
  cp "$ansys/d3plot" long12/
  { head -c $((2 * 55932)) "$ansys/d3plot01"; marker; } |
    split -b 43008 -d -a 2 --numeric-suffixes=1 - long12/d3plot
  truncate -s 26624 long12/d3plot03
  cp long12/d3plot* long1/
  head -c 2048 /dev/zero >>long12/d3plot01
  head -c 2048 /dev/zero >>long12/d3plot02
  head -c 2048 /dev/zero >>long1/d3plot01
  for f in "long12 d3plot03" "long1 d3plot01"; do
    set -- $f
    families_states "$PWD/$1" 3 whole22.txt
    [ "$offered" -eq 0 ] || fail "$1: $offered states offered over a longer member"
    warned_of "$PWD/$1" "$2"
  done
  # All 22 states over 43,008-byte members, d3plot07 the last member's first
  # 26,284 bytes (its end marker the last word): states 1-4 lie before it.
  split43 mark07
  head -c 26284 mark07/d3plot29 >mark07/d3plot07
  families_states "$PWD/mark07" 22 whole22.txt
  [ "$offered" -eq 4 ] || fail "mark07: $offered states, not the 4 before d3plot07"
  warned_of "$PWD/mark07" d3plot07
  echo "a longer member gives no wrong state, a member before the last holding the end marker keeps no state's words"
fi

if part 6; then
  # The qd-cae state (527,937 words) and its end marker over members of
  # 190,464 bytes, the last padded; the ansys states 1-5 over members of
  # 38,912 bytes, the last ending at state 5's end.
  qd="$lsdyna/qd-cae"
  mkdir qdwhole qdsplit job5
  cp "$qd/d3plot" "$qd/d3plot01" qdwhole/
  cp "$qd/d3plot" qdsplit/
  head -c 2111752 "$qd/d3plot01" | split -b 190464 -d -a 2 --numeric-suffixes=1 - qdsplit/d3plot
  last=$(ls qdsplit/d3plot?* | tail -1)
  truncate -s $((($(wc -c <"$last") + 2047) / 2048 * 2048)) "$last"
  read_states "$PWD/qdwhole" 1 qdwhole.txt
  families_states "$PWD/qdsplit" 2 qdwhole.txt
  [ "$offered" -eq 1 ] || fail "qdsplit: $offered states, not 1"
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "qdsplit: a whole family warned"
  cp "$ansys/d3plot" job5/
  head -c $((5 * 55932)) "$ansys/d3plot01" | split -b 38912 -d -a 2 --numeric-suffixes=1 - job5/d3plot
  families_states "$PWD/job5" 6 whole22.txt
  [ "$offered" -eq 5 ] || fail "job5: $offered states, not 5"
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "job5: a job still writing warned"
  echo "whole families and jobs still writing over members shorter than the base file hold every state"
fi

if part 7; then
  # The projectile over 700,416-byte members (projsplit) with d3plot10 and
  # d3plot11 swapped: states 1-6 lie wholly before d3plot10.
  changed_copy projsplit projswap swap 10 11
  families_states "$PWD/projswap" 16 projwhole.txt
  [ "$offered" -eq 6 ] || fail "projswap: $offered states, not the 6 before d3plot10"
  warned_of_both "$PWD/projswap" d3plot10 d3plot11
  # Damage near the end, where no time word after the disagreement is above
  # the later time: the 22 ansys states over 43,008-byte members (as mark07,
  # whole) with d3plot27 and d3plot28 swapped (d3plot28 alone leaves the other
  # time words in order: states 1-20, d3plot28 named, never d3plot01; state
  # 20 runs into d3plot27, whose data word at state 21's time falls in order:
  # no word shows it, and only states 1-19 are compared), and the
  # projectile's with d3plot19 and d3plot20 swapped (states 1-13, which end
  # before d3plot19, both named).
  split43 near27
  swap_members near27 27 28
  offered_states "$PWD/near27" 22 kept.txt
  [ "$offered" -eq 20 ] || fail "near27: $offered states, not the 20 before d3plot28"
  head -n $((6 * 19)) whole22.txt | cmp -s - <(head -n $((6 * 19)) kept.txt) ||
    fail "near27: a state before d3plot27 is not the family's"
  warned_of "$PWD/near27" d3plot28
  changed_copy projsplit projswap swap 19 20
  families_states "$PWD/projswap" 16 projwhole.txt
  [ "$offered" -eq 13 ] || fail "projswap 19: $offered states, not the 13 before d3plot19"
  warned_of_both "$PWD/projswap" d3plot19 d3plot20
  echo "two swapped members are judged by every time word after them"
fi

if part 8; then
  # The projectile over 700,416-byte members: two damages whose time words
  # cannot tell which member is damaged, and the last member swapped forward.
  for damage in "swap 03 04" "copy 02 10"; do
    set -- $damage
    changed_copy projsplit projboth "$1" "$2" "$3"
    families_states "$PWD/projboth" 16 projwhole.txt
    [ "$offered" -eq 0 ] || fail "projboth $damage: $offered states, not 0"
    warned_of_both "$PWD/projboth" d3plot02 d3plot03
  done
  changed_copy projsplit projswap swap 20 21
  families_states "$PWD/projswap" 16 projwhole.txt
  [ "$offered" -eq 14 ] || fail "projswap 20: $offered states, not the 14 before d3plot20"
  warned_of "$PWD/projswap" d3plot20
  split43 near28
  swap_members near28 28 29
  families_states "$PWD/near28" 22 whole22.txt
  [ "$offered" -eq 20 ] || fail "near28: $offered states, not the 20 before d3plot28"
  warned_of "$PWD/near28" d3plot28
  echo "two members the words cannot tell apart are both named, a last member swapped forward keeps the states before it"
fi

if part 9; then
  # The ansys d3plot02 state (13,983 words) 22 times at times 0.005 to 0.110,
  # then the end marker, over members of 43,008 bytes, the last padded to
  # whole 512-word blocks.
  mkdir stream
  cp "$ansys/d3plot" stream/
  python3 - "$ansys/d3plot02" <<'PY' | split -b 43008 -d -a 2 --numeric-suffixes=1 - stream/d3plot
import struct, sys
state = bytearray(open(sys.argv[1], 'rb').read()[:13983 * 4])
for k in range(22):
    state[0:4] = struct.pack('<f', 0.005 * (k + 1))
    sys.stdout.buffer.write(state)
sys.stdout.buffer.write(struct.pack('<f', -999999.0))
PY
  truncate -s 26624 stream/d3plot29
  read_states "$PWD/stream" 22 stream22.txt
  [ "$(wc -l <stream22.txt)" -eq $((6 * 22)) ] || fail "the ansys stream: not every state shown"
  grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "the ansys stream warned"
  for damage in "swap 14 15 9 14 15" "swap 25 27 18 25 28" "copy 03 02 0 01 03"; do
    set -- $damage
    changed_copy stream streamed "$1" "$2" "$3"
    families_states "$PWD/streamed" 22 stream22.txt
    [ "$offered" -eq "$4" ] || fail "stream $damage: $offered states, not $4"
    warned_of_both "$PWD/streamed" "d3plot$5" "d3plot$6"
  done
  # d3plot27's word 108, state 21's time, not a number, the last a block longer.
  rm -rf streamed
  cp -r stream streamed
  printf '\x00\x00\x80\xff' | dd of=streamed/d3plot27 bs=4 seek=108 conv=notrunc status=none
  head -c 2048 /dev/zero >>streamed/d3plot29
  families_states "$PWD/streamed" 22 stream22.txt
  [ "$offered" -eq 19 ] || fail "stream, d3plot27 not a number: $offered states, not 19"
  warned_of "$PWD/streamed" d3plot27
  echo "time words that disagree keep the states every reading keeps, a length the end confirms holds"
fi
if part 10; then
  # The projectile as written, one state a member.
  for damage in "copy 03 15 2" "swap 03 05 2" "missing 05 4"; do
    set -- $damage
    rm -rf projdamaged
    cp -r projwhole projdamaged
    case "$1" in
      copy) cp "projwhole/d3plot$3" "projdamaged/d3plot$2" ;;
      swap) swap_members projdamaged "$2" "$3" ;;
      missing) rm "projdamaged/d3plot$2" ;;
    esac
    # (At state 1 every displacement is zero: the node named with the tie
    # depends on the states the family holds, so the values alone are
    # compared.)
    offered_states "$PWD/projdamaged" 16 kept.txt
    [ "$offered" -eq "${!#}" ] || fail "projectile $damage: $offered states"
    head -n $((6 * offered)) projwhole.txt | sed 's/ (in part .*//' |
      cmp -s - <(sed 's/ (in part .*//' kept.txt) || fail "projectile $damage: a state offered is not the family's"
    case "$1" in
      copy) warned_of "$PWD/projdamaged" "d3plot$2" ;;
      swap) warned_of_both "$PWD/projdamaged" "d3plot$2" d3plot04 ;;
      missing) grep -qxF "Warning: LS-DYNA family file $PWD/projdamaged/d3plot$2 is missing, states end there." "$out" ||
        fail "projectile without d3plot$2: not named missing" ;;
    esac
  done
  # The projectile over 700,416-byte members without d3plot18, renumbered.
  rm -rf projgap
  mkdir projgap
  cp projsplit/d3plot projsplit/d3plot0? projsplit/d3plot1[0-7] projgap/
  for m in 19 20 21; do cp "projsplit/d3plot$m" "projgap/d3plot$((m - 1))"; done
  families_states "$PWD/projgap" 16 projwhole.txt
  [ "$offered" -eq 0 ] || fail "projgap: $offered states, not 0"
  grep -qxF "Warning: LS-DYNA family file $PWD/projgap/d3plot19 holds time words out of order at the places its members' shared length gives the states, no state is whole." "$out" ||
    fail "projgap: not the member whose time words are out of order: $(grep '^Warning: ' "$out")"
  echo "time words that disagree keep the states every reading keeps in a family of a state a member, a missing member ends the states, no length confirmed names where the words disagree"
fi
