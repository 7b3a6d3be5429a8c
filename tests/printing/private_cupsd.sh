#!/bin/sh
# A print system of the test's own: cupsd on a loopback port with its
# configuration, spool and logs in one folder, and a PDF queue (cups-pdf)
# as its default that writes its files into DIR/out. No system service is
# touched. cupsd runs backends such as cups-pdf as root only when it runs as
# root itself, so this needs root.
#
#   private_cupsd.sh start DIR PORT    prints nothing, exits 0 once the queue is ready
#   private_cupsd.sh stop DIR
set -eu

command=$1
dir=$2

case "$command" in
start)
  port=$3
  mkdir -p "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/out" "$dir/pdf-spool"
  # Filters run as the print system's own user: the spool must be readable.
  chmod 0755 "$dir" "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
  # ...and the temporary folder writable by them.
  chmod 1777 "$dir/tmp"
  cat > "$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
ErrorPolicy abort-job
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow 127.0.0.1
  </Limit>
</Policy>
CONF
  cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
CONF
  # cups-pdf names its files after the job's title and number, all in one
  # folder: the job numbers start at the port, so servers running at the
  # same time never share a number.
  printf '# Job cache file for CUPS\nNextJobId %s\n' "$port" > "$dir/cache/job.cache"
  # cups-pdf reads its settings from the server's configuration folder.
  cat > "$dir/conf/cups-pdf.conf" <<CONF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdf-spool
Log $dir/log
CONF
  cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
  echo $! > "$dir/cupsd.pid"
  export CUPS_SERVER="127.0.0.1:$port"
  tries=0
  until lpstat -r > /dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "cupsd did not start" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  # Just after start-up the scheduler may still refuse a new queue.
  tries=0
  until lpadmin -p PlumwikPDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2> "$dir/log/lpadmin.out" &&
        lpadmin -d PlumwikPDF 2>> "$dir/log/lpadmin.out"; do
    tries=$((tries + 1))
    if [ $tries -gt 40 ]; then
      cat "$dir/log/lpadmin.out" >&2
      exit 1
    fi
    sleep 0.05
  done
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2> /dev/null || true
    tries=0
    while kill -0 "$pid" 2> /dev/null && [ $tries -lt 100 ]; do
      tries=$((tries + 1))
      sleep 0.05
    done
    rm -f "$dir/cupsd.pid"
  fi
  ;;
*)
  echo "usage: $0 start DIR PORT | stop DIR" >&2
  exit 2
  ;;
esac
