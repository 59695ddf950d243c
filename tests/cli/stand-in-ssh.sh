#!/bin/bash
# Stands in for ssh (through PARALLEL_SSH) in the tests of deploy/parallel: the "machines" are
# this one. A host named down* does not answer, as ssh reports it (exit code 255); on a host
# named bare* the program is not installed; any other host runs the command here, as sshd
# would, through a shell given the words joined by blanks.
while [ $# -gt 0 ]; do
  case $1 in
    -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    --) shift; break ;;
    -*) shift ;;
    *) break ;;
  esac
done
host=$1
shift
[ "${1:-}" = -- ] && shift
case $host in
  down*)
    echo "ssh: connect to host $host port 22: Connection refused" >&2
    exit 255
    ;;
  bare*) PATH=/usr/bin:/bin exec sh -c "$*" ;;
  *) exec sh -c "$*" ;;
esac
