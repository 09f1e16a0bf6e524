# What the cli tests share: `check WHAT GOT EXPECTED` counts a mismatch in
# `failures` and shows both sides; a test ends with [ "$failures" -eq 0 ].
failures=0
check() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n    got:\n%s\n    expected:\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}
