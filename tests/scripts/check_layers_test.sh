#!/usr/bin/env bash
# The layer check on a scratch copy of the sources: the copy as it stands passes, and one
# planted include or CMake link for each forbidden direction fails it with that line
# named. A case: file | text replaced (empty: the line is added) | new text | what the
# check must say (empty: it must pass).
set -uo pipefail
. "$(dirname "$0")/case_verdict.sh"
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/platform" "$src/engine" "$src/shell" "$src/ui" "$src/app" "$src/bench" "$src/data" "$work/"
mkdir "$work/scripts"
cp "$src/scripts/check-layers.py" "$work/scripts/"

cases=$(
  cat <<'END'
platform/core/planted.cpp||#include "engine/store/engine_core.h"|platform/core may not reach engine
platform/db/planted.cpp||#include "platform/ui/flex_grid.h"|platform/db may not reach platform/ui
engine/store/planted.cpp||#include "shell/user_prompts.h"|engine may not reach shell
engine/compile/planted.cpp||#include "platform/ui/flex_grid.h"|engine may not reach platform/ui
engine/queries/planted.cpp||#include <QWidget>|include a widget or screen header
engine/store/planted.cpp||#include "tests/support/db_fixture.h"|engine may not reach tests/support
shell/planted.cpp||#include "ui/shared/child_window.h"|shell may not reach ui/shared
shell/planted.cpp||#include "app/main_window.h"|shell may not reach app
ui/shared/planted.cpp||#include "ui/compile/compile_window.h"|ui/shared may not reach ui/compile
ui/shared/planted.cpp||#include "app/command_table.h"|ui/shared may not reach app
ui/prices/planted.cpp||#include "ui/compile/time_series_report_window.h"|ui/prices may not reach ui/compile
ui/compile/planted.cpp||#include "ui/prices/price_history_window.h"|ui/compile may not reach ui/prices
ui/outlets/planted.cpp||#include "app/main_window.h"|ui/outlets may not reach app
ui/outlets/planted.cpp||void f(EngineContext& c) { c = EngineContext::global(); }|read the program's global context
ui/prices/planted.cpp||#include "engine/zor_engine.h"|ui/prices/planted.cpp:1: #include "engine/zor_engine.h"
shell/planted.cpp||bool f(const EngineContext& c) { return ZOREngine(c).GetWeightDate().isEmpty(); }|shell/planted.cpp:1: bool f(const EngineContext& c) { return ZOREngine
platform/CMakeLists.txt||target_link_libraries(vadplatform_ui PUBLIC vadengine)|vadplatform_ui links vadengine (platform/ui may not reach engine)
engine/CMakeLists.txt||target_link_libraries(vadengine PUBLIC vadshell)|vadengine links vadshell (engine may not reach shell)
engine/CMakeLists.txt||target_link_libraries(vadengine PRIVATE Qt6::Widgets)|vadengine links Qt6::Widgets (engine has no screens)
shell/CMakeLists.txt||target_link_libraries(vadshell PUBLIC vadui_shared)|vadshell links vadui_shared (shell may not reach ui/shared)
ui/CMakeLists.txt||target_link_libraries(vadui_shared PUBLIC vadui_compile)|vadui_shared links vadui_compile (ui/shared may not reach ui/compile)
ui/CMakeLists.txt|vad_library(vadui_prices ${ui}/prices vadui_shared)|vad_library(vadui_prices ${ui}/prices vadui_shared vadui_outlets)|vadui_prices links vadui_outlets (ui/prices may not reach ui/outlets)
ui/CMakeLists.txt||target_link_libraries(vadui_config PUBLIC vadapp)|vadui_config links vadapp (ui/config may not reach app)
ui/CMakeLists.txt|target_link_libraries(vadui_weights PUBLIC vadsheet)||but vadui_weights does not link vadsheet
ui/admin/planted.cpp||#include <QSqlQuery>|ui/admin/planted.cpp:1: #include <QSqlQuery>
shell/planted.cpp||#include <sqlite3.h>|shell/planted.cpp:1: #include <sqlite3.h>
app/planted.cpp||void f(QSqlDatabase& db) { db.open(); }|app/planted.cpp:1: void f(QSqlDatabase
ui/config/planted.cpp||void f(PGconn* c) { PQexec(c, "DROP DATABASE x"); }|ui/config/planted.cpp:1: void f(PGconn
ui/CMakeLists.txt||target_link_libraries(vadui_admin PRIVATE Qt6::Sql)|vadui_admin links Qt6::Sql (ui/admin has no SQL)
ui/products/classification_window.cpp||#include "ui/products/product_window.h"|cycle: ui/products/classification_window <-> ui/products/product_window
ui/compile/planted.cpp||#include "ui/shared/child_window.h"|
ui/products/product_rows.cpp||#include "ui/products/product_window.h"|
engine/admin/planted.cpp||#include <QSqlQuery>|
app/planted.cpp||#include "ui/prices/price_history_window.h"|
ui/outlets/planted.cpp||QString f() { return QStringLiteral("ZOREngine.AddEstNew"); } // ZOREngine's id|
app/planted.cpp||#include "engine/zor_engine.h"|
engine/admin/planted.cpp||void f(EngineHost& host) { host.yield(); }|engine/admin/planted.cpp:1: void f(EngineHost& host) { host.yield(); }
ui/weights/planted.cpp||void f(EngineHost* host) { host->yield(); }|ui/weights/planted.cpp:1: void f(EngineHost* host) { host->yield(); }
shell/planted.cpp||void f() { QCoreApplication::processEvents(); }|shell/planted.cpp:1: void f() { QCoreApplication::processEvents(); }
ui/compile/planted.cpp||QString f() { return "host.yield()"; } // no host.yield() here|
engine/compile/planted.cpp||void f() { std::thread([] {}).detach(); }|engine/compile/planted.cpp:1: void f() { std::thread([] {}).detach(); }
ui/shared/planted.cpp||auto f() { return std::async(std::launch::async, [] { return 1; }); }|ui/shared/planted.cpp:1: auto f() { return std::async
platform/db/planted.cpp||void f() { QThreadPool::globalInstance()->start([] {}); }|platform/db/planted.cpp:1: void f() { QThreadPool
ui/compile/planted.cpp||QString f() { return "std::thread"; } // no std::thread here|
platform/ui/flex_grid_parts.cpp||auto f() { return std::async(std::launch::async, [] { return 1; }); }|platform/ui/flex_grid_parts.cpp:
engine/store/planted.cpp||void f() { QEventLoop loop; loop.exec(); }|engine/store/planted.cpp:1: void f() { QEventLoop loop; loop.exec(); }
ui/prices/planted.cpp||#include <QEventLoop>|ui/prices/planted.cpp:1: #include <QEventLoop>
platform/core/planted.cpp||int f(QDialog& d) { return d.exec(); }|platform/core/planted.cpp:1: int f(QDialog& d) { return d.exec(); }
platform/workbook/planted.cpp||void f() { QMessageBox::warning(nullptr, {}, {}); }|platform/workbook/planted.cpp:1: void f() { QMessageBox::warning
ui/admin/box_prompt.cpp|TransactionGate::EventLoopTurn turn|int turn = 0|ui/admin/box_prompt.h:7: BoxPrompt answers AdminPrompt
ui/weights/planted.h||class Asked final : public WeightDatePrompt { bool chooseDefaultWeightDate() override; };|ui/weights/planted.h:1: Asked answers WeightDatePrompt
ui/compile/planted.cpp||int f(QDialog& d) { return d.exec(); }|
engine/store/planted.cpp||bool f(QSqlQuery& q) { return q.exec(); }|
END
)

status=0
check() {
  python3 "$work/scripts/check-layers.py" "$work" >"$work/out.txt" 2>&1
}
if ! check; then
  echo "FAILED: the copy as it stands does not pass:"
  cat "$work/out.txt"
  exit 1
fi
while IFS='|' read -r file old new expected; do
  path="$work/$file"
  [ -e "$path" ] && cp "$path" "$work/saved"
  if [ -z "$old" ]; then
    printf '%s\n' "$new" >>"$path"
  else
    OLD=$old NEW=$new python3 -c 'import os, sys; p = sys.argv[1]; s = open(p).read(); assert os.environ["OLD"] in s, "no such text"; open(p, "w").write(s.replace(os.environ["OLD"], os.environ["NEW"]))' "$path" || status=1
  fi
  check
  verdict "$file with '${new:-"'$old' taken out"}'" $? "$expected" "$work/out.txt" || status=1
  if [ -e "$work/saved" ]; then mv "$work/saved" "$path"; else rm -f "$path"; fi
done <<<"$cases"
exit $status
