# tests/scripts/lsdyna_families.sh -- sourced by the scripts that open
# LS-DYNA families in the viewer (after fresh_home.sh, with $program the
# viewer and $out its output): runs that read states and show them with
# "info", and the checks of what a damaged family offers and says.

# Whether part N of the script runs: $parts lists those that run (all
# where it is empty).
part() { [ -z "$parts" ] || [[ " $parts " == *" $1 "* ]]; }

# Runs the program on FAMILY/d3plot reading states 1 to STATES, each shown
# by "info", and then state STATES + 1; the minima and maxima of the
# displacements and values go to VALUES.
read_states() { # read_states FAMILY STATES VALUES
  {
    echo 'debugcommands on'
    for s in $(seq 1 "$2"); do echo "readstate $s 1 1"; echo info; done
    echo "readstate $(($2 + 1)) 1 1"
    echo exit
  } >"$brovik/fileopen.qlc"
  timeout "$(wait_limit 120)" "$program" "$1/d3plot" >"$out" 2>&1 || fail "$1: status $?"
  grep -qxF "Primary file $1/d3plot opened." "$out" || fail "$1: not opened"
  grep -E '^  - (Minimum|Maximum) (displacement|node value|element value)' "$out" >"$3"
}
# Opens FAMILY/d3plot and reads states STATES and STATES + 1: the one
# message must be TEXT, STATES must read and the next must not.
damaged_family() { # damaged_family FAMILY STATES TEXT (TEXT empty: whole, without a warning)
  printf '%s\n' 'debugcommands on' "readstate $2 1 1" "readstate $(($2 + 1)) 1 1" exit \
    >"$brovik/fileopen.qlc"
  timeout "$(wait_limit 120)" "$program" "$1/d3plot" >"$out" 2>&1
  if [ -z "$3" ]; then
    grep -q '^Warning: \|^Error: LS-DYNA' "$out" && fail "$1: a warning on a whole family"
  else
    [ "$(grep -c '^Warning: \|^Error: LS-DYNA' "$out")" -eq 1 ] && grep -qxF "$3" "$out" ||
      fail "$1: not the one message: $3"
  fi
  [ "$2" -gt 0 ] && grep -qxF "Error: Command: readstate $2 1 1" "$out" && fail "$1: state $2 not read"
  grep -qxF "Error: Command: readstate $(($2 + 1)) 1 1" "$out" || fail "$1: state $(($2 + 1)) read"
}
# Runs the program on FAMILY/d3plot reading states 1 to MOST, each shown by
# "info": $offered is the number read before the first that is no state,
# and the minima and maxima of those states go to VALUES.
offered_states() { # offered_states FAMILY MOST VALUES
  {
    echo 'debugcommands on'
    for s in $(seq 1 "$2"); do echo "readstate $s 1 1"; echo info; done
    echo exit
  } >"$brovik/fileopen.qlc"
  timeout "$(wait_limit 120)" "$program" "$1/d3plot" >"$out" 2>&1 || fail "$1: status $?"
  grep -qxF "Primary file $1/d3plot opened." "$out" || fail "$1: not opened"
  offered=0
  while [ "$offered" -lt "$2" ] && ! grep -qxF "Error: Command: readstate $((offered + 1)) 1 1" "$out"; do
    offered=$((offered + 1))
  done
  grep -E '^  - (Minimum|Maximum) (displacement|node value|element value)' "$out" |
    head -n $((6 * offered)) >"$3"
}
# The states FAMILY offers (at most MOST) are the first states of the family
# written whole, WHOLE its values: each with the same values.
families_states() { # families_states FAMILY MOST WHOLE
  offered_states "$1" "$2" kept.txt
  head -n $((6 * offered)) "$3" | cmp -s - kept.txt ||
    { head -n $((6 * offered)) "$3" | diff - kept.txt; fail "$1: a state offered is not the family's"; }
}
# The one warning of a damaged family names one of the MEMBERS (a pattern).
warned_of() { # warned_of FAMILY MEMBERS
  [ "$(grep -c '^Warning: \|^Error: LS-DYNA' "$out")" -eq 1 ] &&
    grep -Eq "^Warning: LS-DYNA family file $1/($2) " "$out" ||
    fail "$1: not one warning naming $2: $(grep '^Warning: \|^Error: LS-DYNA' "$out")"
}

# The one warning names FIRST and SECOND: as the two members whose times
# disagree, or as the two holding time words out of order.
warned_of_both() { # warned_of_both FAMILY FIRST SECOND
  [ "$(grep -c '^Warning: \|^Error: LS-DYNA' "$out")" -eq 1 ] &&
    grep -Eq "^Warning: LS-DYNA family files $1/$2 and $1/$3 hold (times that disagree|time words out of order): " "$out" ||
    fail "$1: not one warning naming $2 and $3: $(grep '^Warning: \|^Error: LS-DYNA' "$out")"
}
