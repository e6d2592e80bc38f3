#!/usr/bin/env bash
# The direction of the layers: no window or shell file includes the program (app/),
# none reads the program's global engine context (directly or through an engine made
# without one), and no engine file includes a widget header. Lists every offending line
# and fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
status=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}
report "Files under ui/ or shell/ that include app/" \
  "$(grep -rnE '^\s*#\s*include\s*"app/' ui shell || true)"
report "Files under ui/ or shell/ that read the program's global context (take it at construction)" \
  "$(grep -rnE 'EngineContext::global\(\)|ZOREngine(\(\)|\s+[a-z]\w*\s*;)' ui shell || true)"
widgets='Q(Widget|Dialog|MainWindow|MessageBox|Application|Label|PushButton|LineEdit|ComboBox|Mdi[A-Za-z]*|Menu[A-Za-z]*|ToolBar|StatusBar|TableWidget|Action|Style|Print[A-Za-z]*|FileDialog|InputDialog|ProgressBar|Layout|[HV]BoxLayout|GridLayout|FormLayout|GroupBox|CheckBox|RadioButton|DateEdit|SpinBox|Splitter|TabWidget|ScrollArea|Frame)|QtWidgets|QtPrintSupport|QtGui|QGuiApplication|QPainter|QPixmap|QIcon|QColor'
report "Files under engine/ that include a widget or screen header" \
  "$(grep -rnE "^\s*#\s*include\s*<(${widgets})(/[A-Za-z]*)?>" engine || true)"
exit $status
