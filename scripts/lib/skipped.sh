# The summary of what a ctest run skipped, for scripts/test (and its test).

# report_skipped <build-dir>: the tests that the last ctest run in <build-dir>
# skipped, each with the reason it gave (what follows Google Test's
# "Skipped", a test script's "SKIP:" line, or a Qt test's "SKIP" line for each
# case it skipped), and how many; ctest itself only says that they were, and
# not at all for the cases of a Qt test.
report_skipped() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk -v build="$(basename "$1")" '
    index($0, " Testing: ") && $0 ~ /^[0-9]+\/[0-9]+ Testing: / {
      name = substr($0, index($0, " Testing: ") + 10); reason = ""; taking = 0; next
    }
    / Skipped$/ { taking = 1; next }
    index($0, "[  SKIPPED ]") == 1 || $0 == "Google Test trace:" || $0 == "<end of output>" {
      taking = 0; next
    }
    taking && $0 == "" { next }
    taking { reason = reason (reason == "" ? "" : " ") $0; next }
    # A Qt test program passes as a whole when some of its cases skip: each
    # such case says "SKIP   : Class::case(row) reason".
    index($0, "SKIP   : ") == 1 { skipped[++count] = name ": " substr($0, 10); next }
    # A test script that skips exits 77 after a "SKIP: reason" line: ctest
    # counts it as skipped, and its log says no more than "Test Passed.".
    index($0, "SKIP: ") == 1 { skipped[++count] = name ": " substr($0, 7); next }
    /^Skip (regular expression found in output|return code)/ {
      skipped[++count] = name ": " (reason == "" ? "(no reason given)" : reason)
    }
    END {
      if (count == 0) { print build ": no test skipped."; exit }
      print build ": " count (count == 1 ? " test" : " tests") " skipped:"
      for (i = 1; i <= count; i++) print "  " skipped[i]
    }' "$log"
}
