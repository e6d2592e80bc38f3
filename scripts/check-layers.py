#!/usr/bin/env python3
"""The layer rule, checked on the sources (tests/ excepted): every include and every
CMake link goes from a folder to one that the folder's row of the table below allows, or
stays in the folder; a library links, directly or through others, the library of every
folder its files include; the folders without screens include no widget header and link
no screen module; the folders without SQL include no database header, name no SQL call
and link no database module; no window or shell file reads the program's global
engine context or names the whole engine (ZOREngine) rather than the parts it uses
(EnginePart<...>); and no include cycle joins the files of two different windows (a
window's own .h and .cpp files, and those named after it, count as one); and the
program turns its event loop only in the homes of the ways of working beside it (see
docs/house.md), runs an event loop of its own (QEventLoop) only in those homes and the
keyring's, opens modal dialogs, menus and boxes only in folders with screens, and shows
an answer to one of the engine's questions (its host, its prompts) in a declared turn.
Lists every offending line and fails when there is one. Argument: the source tree."""

import fnmatch
import re
import sys
from pathlib import Path

# platform < engine < shell < ui/shared < ui/<subject> < app: a subject reaches another
# only through ui/shared. The first row whose folder matches holds; a folder may always
# use itself. "sql": whether the folder talks to a database itself (its headers, drivers
# and calls); the windows and the program leave that to the engine.
#  folder               library         screens  sql  may include and link
TABLE = """
platform/core          vadplatform     no       no   -
platform/db            vadplatform     no       yes  platform/core
platform/workbook      vadworkbook     no       no   -
platform/xlsx_writer   vadxlsxwriter   no       no   platform/core
platform/ui            vadplatform_ui  yes      no   platform/core
platform/keyring       vadkeyring      yes      no   platform/core platform/db
platform/sheet         vadsheet        yes      no   platform/core platform/ui platform/workbook
platform/sheet_view    vadsheet_view   yes      no   platform/core platform/ui platform/workbook platform/sheet
engine                 vadengine       no       yes  platform/core platform/db platform/workbook platform/xlsx_writer
shell                  vadshell        yes      no   platform/* engine
ui/shared              vadui_shared    yes      no   platform/* engine shell
ui/*                   vadui_*         yes      no   platform/* engine shell ui/shared
app                    vadapp          yes      no   platform/* engine shell ui/*
bench                  -               yes      yes  platform/* engine shell ui/* app
data                   -               yes      yes  platform/* engine
"""

SCREEN_MODULES = re.compile(r"^(Qt6::(Widgets|Gui|PrintSupport|Test)|Qt6Keychain::.*)$")
WIDGET_HEADERS = re.compile(
    r"^\s*#\s*include\s*<(Q(Widget|Dialog|MainWindow|MessageBox|Application|Label|PushButton|LineEdit|ComboBox"
    r"|Mdi[A-Za-z]*|Menu[A-Za-z]*|ToolBar|StatusBar|TableWidget|Action|Style|Print[A-Za-z]*|FileDialog"
    r"|InputDialog|ProgressBar|Layout|[HV]BoxLayout|GridLayout|FormLayout|GroupBox|CheckBox|RadioButton|DateEdit"
    r"|SpinBox|Splitter|TabWidget|ScrollArea|Frame)|QtWidgets|QtPrintSupport|QtGui|QGuiApplication|QPainter"
    r"|QPixmap|QIcon|QColor)(/[A-Za-z]*)?>"
)
SQL_MODULES = re.compile(r"^(Qt6::Sql|PkgConfig::(LIBPQ|SQLITE3))$")
SQL_HEADERS = re.compile(r"^\s*#\s*include\s*<(QSql[A-Za-z]*|QtSql(/[A-Za-z]*)?|sqlite3\.h|libpq-fe\.h|postgresql/[^>]*)>")
SQL_CALLS = re.compile(r"\b(QSql(Query|Database)\b|sqlite3_\w+\s*\(|PQ[a-z]\w*\s*\()")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
GLOBAL_CONTEXT = re.compile(r"EngineContext::global\(\)|ZOREngine(\(\)|\s+[a-z]\w*\s*;)")
# The engine of every part, for the program's host and the tests; windows and the shell
# make an engine of the parts they use, so that a change to another part leaves them be.
WHOLE_ENGINE = re.compile(r'^\s*#\s*include\s*"engine/zor_engine\.h"|\bZOREngine\b')
EVENT_LOOP_TURN = re.compile(r"(\.|->)\s*yield\s*\(\s*\)|\bprocessEvents\s*\(")
# Where the program turns its event loop: the worker beside it, the grid's part loader,
# the host the engine turns it through, and the print's page progress (a grid's pages
# are painted on the windows' thread).
TURN_HOMES = (
    "engine/store/stepped_work.h",
    "engine/store/stepped_work.cpp",
    "platform/ui/flex_grid_parts.cpp",
    "app/app_host.cpp",
    "ui/shared/operation_progress.cpp",
)
# Threads of the program's own: the worker beside the event loop (runBeside, which
# whileStepping and the grid's part loader use) and the statements of the windows'
# thread with their cancel requests and server probes start them, nothing else.
THREAD_START = re.compile(
    r"\bstd::(thread|jthread|async)\b|\bQThread\s*::\s*create\b|\bQtConcurrent\b|\bQThreadPool\b"
    r"|\bpublic\s+QThread\b|\bpthread_create\s*\("
)
THREAD_HOMES = ("platform/core/beside_loop.cpp", "engine/store/stepped_work.cpp")
# Nested event loops: an event loop run inside a turn of another, where the user's
# commands run. A QEventLoop, wherever it is; the static boxes and choosers of Qt's
# dialogs; and, in a folder without SQL (where exec() is no statement), any exec() of a
# dialog, menu, drag or application.
NESTED_LOOP = re.compile(
    r"\bQEventLoop\b|\bQ(InputDialog|FileDialog|ColorDialog|FontDialog)::get\w*\s*\("
    r"|\bQMessageBox::(information|warning|critical|question|about|aboutQt)\s*\("
)
QEVENTLOOP = re.compile(r"\bQEventLoop\b")
MODAL_EXEC = re.compile(r"\bexec\s*\(")
# The homes of a loop of the event loop of its own, beyond the turns: the keyring's
# answer, awaited only while Connections opens a connection and refuses every other one
# of the thread (platform/db/connections.h).
LOOP_HOMES = TURN_HOMES + ("platform/keyring/qt_keychain_store.cpp",)
# The engine's ways to the user in the middle of an operation: its host and its prompt
# interfaces. A window that answers one shows its dialog or box in a turn the gate knows
# (TransactionGate::EventLoopTurn), so that a command started there is refused where it
# would join or wait on the operation's transaction.
ENGINE_ANSWER = re.compile(r"\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(EngineHost|AdminPrompt|WeightDatePrompt|WorksheetPrompt)\b")
DECLARED_TURN = re.compile(r"\bTransactionGate::EventLoopTurn\b")
STRING = re.compile(r'"(?:\\.|[^"\\])*"')
LINK_CALL = re.compile(r"\b(vad_library|target_link_libraries)\s*\(([^)]*)\)")
# The kinds of window a file name ends with; the folders whose windows may not include
# each other round.
WINDOW_KINDS = ("_window", "_dialog", "_picker")
WINDOW_FOLDERS = ("ui",)


class Row:
    def __init__(self, line):
        self.folder, self.library, screens, sql, *allowed = line.split()
        self.screens = screens == "yes"
        self.sql = sql == "yes"
        self.allowed = [] if allowed == ["-"] else allowed
        self.depth = self.folder.count("/") + 1

    def allows(self, folder):
        return any(fnmatch.fnmatchcase(folder, pattern) for pattern in self.allowed)


ROWS = [Row(line) for line in TABLE.strip().splitlines()]
TOPS = sorted({row.folder.split("/")[0] for row in ROWS})


def folder_of(path):
    """The folder of a file (or of a folder) and its row; (None, None) when no row holds it."""
    parts = path.split("/")
    for row in ROWS:
        if len(parts) >= row.depth:
            folder = "/".join(parts[: row.depth])
            if fnmatch.fnmatchcase(folder, row.folder):
                return folder, row
    return None, None


def library_of(folder):
    _, row = folder_of(folder)
    if row is None or row.library == "-":
        return None
    if "*" in row.library:
        return row.library.replace("*", folder[len(row.folder) - 1 :])
    return row.library


def folder_of_library(library):
    for row in ROWS:
        if row.library != "-" and fnmatch.fnmatchcase(library, row.library):
            if "*" in row.folder:
                return row.folder.replace("*", library[len(row.library) - 1 :])
            return row.folder
    return None


def library_has_sql(library):
    """A library of several folders (vadplatform) may link a database module when one of them talks to a database."""
    return any(row.sql for row in ROWS if row.library != "-" and fnmatch.fnmatchcase(library, row.library))


def sources(root):
    for top in TOPS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path.relative_to(root).as_posix(), path.read_text(errors="replace").splitlines()


def link_calls(root):
    """(CMake file, target, linked library) of every link outside tests/."""
    for top in TOPS:
        for cmake in sorted((root / top).rglob("CMakeLists.txt")):
            text = re.sub(r"#.*", "", cmake.read_text())
            for kind, args in LINK_CALL.findall(text):
                words = [w for w in args.split() if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
                if kind == "vad_library":
                    words = words[:1] + words[2:]  # name, folder, libraries
                for library in words[1:]:
                    if not library.startswith("${"):
                        yield cmake.relative_to(root).as_posix(), words[0], library


def family_of(path, headers):
    """A file's family: the header stem it is named after (price_history_window_editing.cpp
    belongs to price_history_window), else its own stem."""
    stem = path.rsplit(".", 1)[0]
    owners = [h for h in headers if stem == h or stem.startswith(h + "_")]
    return max(owners, key=len) if owners else stem


def window_cycles(root):
    """Each include cycle that joins two or more windows' families: (families, include lines)."""
    files = {}
    for top in WINDOW_FOLDERS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                files[path.relative_to(root).as_posix()] = path.read_text(errors="replace").splitlines()
    headers = {f[:-2] for f in files if f.endswith(".h")}
    edges = {}
    for path, lines in files.items():
        mine = family_of(path, headers)
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if match and match.group(1) in files:
                theirs = family_of(match.group(1), headers)
                if theirs != mine:
                    edges.setdefault(mine, {}).setdefault(theirs, f'{path}:{number}: includes "{match.group(1)}"')
    # Strongly connected components (Tarjan), without recursion.
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            nxt = next(successors, None)
            if nxt is not None:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, {})))))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                windows = [f for f in component if f.endswith(WINDOW_KINDS)]
                if len(windows) > 1:
                    members = set(component)
                    lines = [where for f in sorted(members) for t, where in sorted(edges.get(f, {}).items()) if t in members]
                    cycles.append((sorted(component), lines))
    return cycles


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    findings = {}

    def report(kind, line):
        findings.setdefault(kind, []).append(line)

    included = {}  # (from folder, to folder) -> first place
    answers = []  # (file, line, class, engine interface) of a window's answer to the engine
    texts = {}
    for path, lines in sources(root):
        texts[path] = lines
        here, row = folder_of(path)
        if row is None:
            continue
        for number, text in enumerate(lines, 1):
            where = f"{path}:{number}"
            match = INCLUDE.match(text)
            if match and match.group(1).split("/")[0] in TOPS + ["tests"]:
                target = match.group(1)
                there, _ = folder_of(target)
                if there == here:
                    continue
                if there is None or not row.allows(there):
                    reach = there or target.rsplit("/", 1)[0]
                    report("Includes outside the layer table", f'{where}: includes "{target}" ({here} may not reach {reach})')
                else:
                    included.setdefault((here, there), where)
            if not row.sql and (SQL_HEADERS.match(text) or SQL_CALLS.search(text.split("//")[0])):
                report("Files of a folder without SQL that include a database header or run SQL (the engine does)", f"{where}: {text.strip()}")
            if not row.screens and WIDGET_HEADERS.match(text):
                report("Files of a folder without screens that include a widget or screen header", f"{where}: {text.strip()}")
            if here.split("/")[0] in ("ui", "shell") and GLOBAL_CONTEXT.search(text):
                report(
                    "Files under ui/ or shell/ that read the program's global context (take it at construction)",
                    f"{where}: {text.strip()}",
                )
            code = text if INCLUDE.match(text) else STRING.sub('""', text).split("//")[0]
            if here.split("/")[0] not in ("bench", "data") and path not in TURN_HOMES and EVENT_LOOP_TURN.search(code):
                report(
                    "Turns of the event loop outside whileStepping, SideConnection and FlexGrid::loadRowsInParts",
                    f"{where}: {text.strip()}",
                )
            if here.split("/")[0] not in ("bench", "data") and path not in THREAD_HOMES and THREAD_START.search(code):
                report(
                    "Threads started outside runBeside and besideTheWindows (platform/core/beside_loop.cpp, engine/store/stepped_work.cpp)",
                    f"{where}: {text.strip()}",
                )
            top = here.split("/")[0]
            if top not in ("bench", "data") and path not in LOOP_HOMES:
                if QEVENTLOOP.search(code):
                    report(
                        "Event loops of their own outside the turn homes (work beside the loop with whileStepping)",
                        f"{where}: {text.strip()}",
                    )
                elif not row.screens and (NESTED_LOOP.search(code) or (not row.sql and MODAL_EXEC.search(code))):
                    report(
                        "Nested event loops (a modal dialog, a menu, a box) in a folder without screens",
                        f"{where}: {text.strip()}",
                    )
            if top in ("ui", "shell", "app"):
                for match in ENGINE_ANSWER.finditer(code):
                    answers.append((path, number, match.group(1), match.group(2)))
            if here.split("/")[0] in ("ui", "shell") and WHOLE_ENGINE.search(code):
                report(
                    "Files under ui/ or shell/ that use the whole engine (make an EnginePart<...> of the parts used)",
                    f"{where}: {text.strip()}",
                )

    # A class and the files named after its file's stem (box_prompt.h, box_prompt.cpp).
    for path, number, name, interface in answers:
        stem = path.rsplit(".", 1)[0]
        family = [p for p in texts if p.rsplit(".", 1)[0] == stem]
        if not any(DECLARED_TURN.search(line) for p in family for line in texts[p]):
            report(
                "Answers to the engine's questions whose dialog runs in no declared turn (TransactionGate::EventLoopTurn)",
                f"{path}:{number}: {name} answers {interface}",
            )

    links = {}
    for cmake, target, library in link_calls(root):
        here = folder_of_library(target) or cmake.rsplit("/", 1)[0]
        here, row = folder_of(here)
        if row is None:
            continue
        if library.startswith("vad"):
            links.setdefault(target, set()).add(library)
            there = folder_of_library(library)
            if there and there != here and not row.allows(there):
                report("CMake links outside the layer table", f"{cmake}: {target} links {library} ({here} may not reach {there})")
        elif SCREEN_MODULES.match(library) and not row.screens:
            report("CMake links of a screen module by a folder without screens", f"{cmake}: {target} links {library} ({here} has no screens)")
        elif SQL_MODULES.match(library) and not (row.sql or library_has_sql(target)):
            report("CMake links of a database module by a folder without SQL", f"{cmake}: {target} links {library} ({here} has no SQL)")

    def reaches(start, goal):
        seen, todo = {start}, [start]
        while todo:
            library = todo.pop()
            if library == goal:
                return True
            for nxt in links.get(library, ()):
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return False

    for (here, there), where in sorted(included.items(), key=lambda item: item[1]):
        mine, theirs = library_of(here), library_of(there)
        if mine and theirs and mine != theirs and not reaches(mine, theirs):
            report("Includes of a folder whose library is not linked", f"{where}: includes {there}, but {mine} does not link {theirs}")

    for families, lines in window_cycles(root):
        kind = "Include cycles between the files of different windows (one reaches the other through a callback or a command)"
        report(kind, "cycle: " + " <-> ".join(families))
        for line in lines:
            report(kind, "  " + line)

    for kind, lines in findings.items():
        print(f"{kind}:")
        for line in lines:
            print(line)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
