# Sourced by scripts/crashtest and scripts/soak: what a player's store must still hold after
# whatever happened to the process that wrote it. Call store_check_init once per data folder,
# then store_check after each step; it calls `fail MESSAGE` (the caller's) at a broken promise.
#   store_check SIM DIR SCRATCH [records]
# State per folder lives in shell variables prefixed sc_ (one folder per shell).

store_check_init() {
  sc_level=1 sc_best=0 sc_diamonds=0 sc_owned="" sc_gift_day="" sc_gift_level=0
}

# Before a check: the step just played started on a clock set back from where the folder's
# last step ended, so a day already claimed may be claimed again.
store_check_clock_went_back() { sc_clock_back=1; }

# Raises the diamonds the store must hold at least (a save the caller saw acknowledged).
store_check_expect_diamonds() { if [ "$sc_diamonds" -lt "$1" ]; then sc_diamonds=$1; fi; }
store_check_expect_level() { if [ "$sc_level" -lt "$1" ]; then sc_level=$1; fi; }

store_check() {
  local sim=$1 dir=$2 scratch=$3 records=${4:-}
  local out="$scratch/list.out" err="$scratch/list.err"
  "$sim" prefs --data-dir "$dir" list >"$out" 2>"$err" || fail "prefs list failed: $(cat "$err")"
  if grep -q "not a usable store\|checksums\|cannot use\|cannot write" "$err"; then
    fail "the store was not sound: $(cat "$err")"
  fi
  local value
  value() { awk -F'\t' -v k="$1" '$1==k{print $2}' "$out"; }
  local level best diamonds total gift_day gift_level
  level=$(value ENDLESS_LEVEL); level=${level:-1}
  best=$(value _BESTSCORE); best=${best:-0}
  diamonds=$(value _DIAMOND); diamonds=${diamonds:-0}
  total=$(value _TOTALSCORE); total=${total:-0}
  # The date of the last daily claim, without its time of day.
  gift_day=$(value LastEveryDayTime | sed 's/ [^ ]*$//')
  gift_level=$(value EveryDayGiftLevel); gift_level=${gift_level:-0}
  [ "$level" -ge "$sc_level" ] || fail "the level dropped from $sc_level to $level"
  [ "$best" -ge "$sc_best" ] || fail "the best score dropped from $sc_best to $best"
  [ "$diamonds" -ge 0 ] || fail "the diamonds are negative: $diamonds"
  [ "$total" -ge 0 ] || fail "the total score is negative: $total"
  [ "$diamonds" -ge "$sc_diamonds" ] || fail "the diamonds dropped from $sc_diamonds to $diamonds"
  # A claim moves the date; the level rising on the same date is a second payment for it (it
  # may fall back to the first day when a day was missed). At most one a day, unless the clock
  # went back.
  if [ "${sc_clock_back:-0}" = 0 ] && [ -n "$sc_gift_day" ] && [ "$gift_day" = "$sc_gift_day" ] &&
     [ "$gift_level" -gt "$sc_gift_level" ]; then
    fail "the daily gift was paid twice on $gift_day (gift level $sc_gift_level then $gift_level)"
  fi
  local key
  for key in $sc_owned; do
    grep -q "^$key	1\$" "$out" || fail "$key was owned and is gone"
  done
  if [ -n "$records" ]; then
    for key in ItemLocalData SevenDayInfo OnlineLocalInfo FirstOpenAppTime DailyFirstOpenTime; do
      grep -q "^$key	" "$out" || continue
      "$sim" prefs --data-dir "$dir" get "$key" >/dev/null 2>"$err" || fail "prefs get $key failed"
      if grep -q "cannot" "$err"; then fail "$key does not parse: $(cat "$err")"; fi
    done
  fi
  sc_level=$level sc_best=$best sc_diamonds=$diamonds sc_gift_day=$gift_day sc_gift_level=$gift_level
  sc_clock_back=0
  sc_owned=$(grep -oE '^(ITEM|RoleMoney|PlatformMoney)[0-9]+	1$' "$out" | cut -f1 | tr '\n' ' ' || true)
}
