#!/bin/bash
# Writes public-domain prose (Jane Austen's novels, from the Debian package
# r-cran-janeaustenr) to the file named by $1, one paragraph per block,
# installing the package first when it is missing. Nothing of the text is
# kept in the repository.
#
# One peer is proselint (Debian python3-proselint), installed here too; the
# benchmark runs it through proselint_peer.py and as `python3 -m proselint`.
set -euo pipefail
out="$1"
missing=()
dpkg -s r-cran-janeaustenr >/dev/null 2>&1 || missing+=(r-cran-janeaustenr)
dpkg -s python3-proselint >/dev/null 2>&1 || missing+=(python3-proselint)
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi
# The novels are stored as R character vectors of wrapped lines; empty
# lines separate paragraphs.
Rscript --vanilla -e '
  suppressMessages(library(janeaustenr))
  args <- commandArgs(trailingOnly = TRUE)
  writeLines(c(prideprejudice, "", sensesensibility, "", emma), args[1], useBytes = TRUE)
' "$out"
