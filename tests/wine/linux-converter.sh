# Sourced by the tests here first: the Linux converter in $linux, which the Windows programs are
# compared with, must be there (HILLWRIGHT_LINUX_CLI names it to the build), else the test fails
# and says why.
if [ ! -x "$linux" ]; then
  echo "no Linux converter at '$linux': configure with HILLWRIGHT_LINUX_CLI (scripts/windows does)" >&2
  exit 1
fi
