# The verdict on one planted case of a check, for the scripts that plant them: the check
# ended with code and wrote out; expected is what it must say (empty: it must pass).
# Prints "ok: ..." or "FAILED: ..." with the output, and returns 1 on a failed case.
#   verdict "<what was planted>" code "<expected>" out-file
verdict() {
  local case=$1 code=$2 expected=$3 out=$4
  if [ -z "$expected" ]; then
    if [ "$code" -ne 0 ]; then
      echo "FAILED: $case should pass:"
      cat "$out"
      return 1
    fi
    echo "ok: $case passes"
  elif [ "$code" -eq 0 ] || ! grep -qF -- "$expected" "$out"; then
    echo "FAILED: $case should fail with '$expected', got (exit $code):"
    cat "$out"
    return 1
  else
    echo "ok: $case fails: $(grep -F -- "$expected" "$out" | head -1)"
  fi
}
