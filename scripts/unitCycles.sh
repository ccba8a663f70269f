#!/usr/bin/env bash
# Fails when units include each other in a circle. A unit is a header with the source of the
# same name (src/Bus/bus.h and src/Bus/bus.cpp); a quoted include is looked up beside the
# including file, then under src/, as the build does, and one found in neither is left out.
# Reads src/ and tools/ of the given root (default: this repository) and prints each circle
# with the include lines that close it.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
dirs=()
for dir in src tools; do
  if [ -d "$dir" ]; then dirs+=("$dir"); fi
done
files=()
if [ ${#dirs[@]} -gt 0 ]; then
  mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "unitCycles: no sources under $root/src or $root/tools" >&2
  exit 1
fi
printf '%s\n' "${files[@]}" | awk '
  FNR == NR { present[$0] = 1; order[++count] = $0; next }

  function unit(path) { sub(/\.(h|cpp)$/, "", path); return path }

  # The path without its "." and ".." steps.
  function normal(path,    parts, n, i, kept, out) {
    n = split(path, parts, "/")
    kept = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && kept > 0) { kept--; continue }
      steps[++kept] = parts[i]
    }
    out = steps[1]
    for (i = 2; i <= kept; i++) out = out "/" steps[i]
    return out
  }

  # The file an include names: beside the including file, else under src/; "" outside the tree.
  function resolve(file, name,    dir) {
    dir = file
    sub(/[^\/]*$/, "", dir)
    if (normal(dir name) in present) return normal(dir name)
    if (normal("src/" name) in present) return normal("src/" name)
    return ""
  }

  /^[ \t]*#[ \t]*include[ \t]*"/ {
    name = $0
    sub(/^[^"]*"/, "", name)
    sub(/".*$/, "", name)
    target = resolve(FILENAME, name)
    if (target == "") next
    from = unit(FILENAME)
    to = unit(target)
    if (from == to || ((from, to) in via)) next
    via[from, to] = FILENAME " includes " name
    edges[from, ++degree[from]] = to
  }

  # Depth-first walk; an include back onto the units of the current path closes a circle.
  function visit(u,    i, v, k, circle) {
    state[u] = 1
    path[++depth] = u
    for (i = 1; i <= degree[u]; i++) {
      v = edges[u, i]
      if (state[v] == 1) {
        for (k = depth; path[k] != v; k--) continue
        circle = v
        for (; k < depth; k++) circle = circle " -> " path[k + 1]
        print "unitCycles: circle of units: " circle " -> " v
        for (k = depth; path[k] != v; k--) continue
        for (; k < depth; k++) print "  " via[path[k], path[k + 1]]
        print "  " via[u, v]
        circles++
      } else if (state[v] == 0) {
        visit(v)
      }
    }
    depth--
    state[u] = 2
  }

  END {
    for (i = 1; i <= count; i++) {
      u = unit(order[i])
      if (state[u] == 0) visit(u)
    }
    exit (circles > 0)
  }
' - "${files[@]}" >&2
