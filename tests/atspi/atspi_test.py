#!/usr/bin/env python3
# What a screen reader reads of korimaru's windows on the real AT-SPI bus:
# the roles and names of the controls, the key box's text and the events of
# its changes (never a character typed), the status line's changes announced,
# and the windows as windows and dialogs. Run by run_atspi_test.sh inside a
# session bus and an X server of its own; the program under test is
# atspi_window_program, steered through its standard input.
#
#   atspi_test.py PROGRAM
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program = sys.argv[1]
failures = []
KEY = "himitsu123"


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


events = []


def on_event(event):
    try:
        role = event.source.getRole()
        name = event.source.name
    except Exception:
        role, name = None, None
    data = event.any_data
    events.append((event.type, role, name, data if isinstance(data, str) else None))


pyatspi.Registry.registerEventListener(
    on_event, "object:text-changed", "object:state-changed:showing",
    "object:property-change:accessible-name", "object:property-change:accessible-value")

proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
assert proc.stdout.readline().strip() == "ready"


def command(line):
    events.clear()
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    answers = []
    for answer in iter(proc.stdout.readline, ""):
        if answer.strip() == "done":
            break
        answers.append(answer.strip())
    pump(0.5)
    return answers


def wait_for(found, seconds=10):
    """Pumps the bus until found() holds, at most `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if found():
            return True
        pump(0.05)
    return found()


def find_app():
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "korimaru":
                return app
        pump(0.05)
    return None


app = find_app()
check(app is not None, "the program is on the accessibility bus")
if app is None:
    proc.kill()
    sys.exit(1)
pump(0.5)


def walk(node, path=()):
    yield node, path
    for child in node:
        if child is not None:
            yield from walk(child, path + (node,))


def role_name(node):
    return node.getRoleName()


main = next((w for w in app if w is not None and w.name == "korimaru"
             and w.getRole() == pyatspi.ROLE_FRAME), None)
check(main is not None, "the main window is a frame named korimaru")

controls = {}
for node, path in walk(main):
    controls.setdefault((node.getRole(), node.name), (node, path))

print("the main window's tree:")
for node, path in walk(main):
    print("    " + "  " * len(path) + "%s %r" % (node.getRoleName(), node.name))

expected = [
    (pyatspi.ROLE_TEXT, "上部テキスト"),
    (pyatspi.ROLE_TEXT, "下部テキスト"),
    (pyatspi.ROLE_PASSWORD_TEXT, "鍵コード"),
    (pyatspi.ROLE_PUSH_BUTTON, "暗号化(D)"),
    (pyatspi.ROLE_PUSH_BUTTON, "復号化(C)"),
    (pyatspi.ROLE_PUSH_BUTTON, "リセット(I)"),
    (pyatspi.ROLE_STATUS_BAR, ""),
]
for role, name in expected:
    check((role, name) in controls, "a %s named %r" % (str(role), name))
# The strength list's edit field is a text of its own: named too.
nameless = [path[-1].getRoleName() for node, path in walk(main)
            if node.getRole() == pyatspi.ROLE_TEXT and not node.name]
check(nameless == [], "every text is named (nameless ones in %s)" % nameless)

# No container on the way from the window to a control is a frame or a
# window of its own (a screen reader stops following the focus there).
for (role, name), (node, path) in controls.items():
    inner = [role_name(p) for p in path[1:] if p.getRole() in (pyatspi.ROLE_FRAME,
                                                                   pyatspi.ROLE_WINDOW)]
    if inner:
        check(False, "%r sits in a %s" % (name, inner))



def labels_of(node):
    return [r.getTarget(i).name for r in node.getRelationSet()
            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(r.getNTargets())] if node else []


key = controls.get((pyatspi.ROLE_PASSWORD_TEXT, "鍵コード"), (None, None))[0]
check("鍵コード：" in labels_of(key), "the key box is labelled by 鍵コード：")
# A combo box's name is its value on this bus; its label says what it is.
combo = next((n for (r, _), (n, _) in controls.items() if r == pyatspi.ROLE_COMBO_BOX), None)
check("暗号化難易度：" in labels_of(combo), "the strength list is labelled by 暗号化難易度：")
status = next((n for (r, _), (n, _) in controls.items() if r == pyatspi.ROLE_STATUS_BAR), None)
check("ステータス：" in labels_of(status), "the status bar is labelled by ステータス：")

# The key code: typed, partly erased and reset, never one of its characters
# leaves through the bus.
leaks = []


def key_events_clean(what):
    text_events = [e for e in events if e[0].startswith("object:text-changed")
                   and e[1] == pyatspi.ROLE_PASSWORD_TEXT]
    dirty = [e for e in text_events if e[3] and any(c in e[3] for c in KEY)]
    check(text_events != [], "%s: the key box reports its change" % what)
    check(dirty == [], "%s: no event carries a character of the key code %s" % (what, dirty))
    values = [e for e in events if e[1] == pyatspi.ROLE_PASSWORD_TEXT and e[3]
              and any(c in e[3] for c in KEY)]
    check(values == [], "%s: nothing else of the key box carries one" % what)


# Keys of the X server, as a user types them, with a synchronous keystroke
# listener on the bus (as a screen reader has one): every box's keys reach it,
# the key box's as any password field's, and reach the box in the order typed.
keystrokes = []


def on_key(event):
    keystrokes.append((event.event_string, event.id))
    return False


pyatspi.Registry.registerKeystrokeListener(
    on_key, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout


def typed(*arguments):
    """Runs xdotool while the bus is pumped (a listener answers as keys come)."""
    running = subprocess.Popen(["xdotool", *arguments])
    while running.poll() is None:
        pump(0.05)
    pump(0.5)


window_id = xdotool("search", "--onlyvisible", "--name", "^korimaru$").split()
check(window_id != [], "the main window is on the X server")
command("focus upper")
xdotool("windowfocus", "--sync", window_id[0])
keystrokes.clear()
typed("type", "--delay", "40", "up")
texts = command("texts")
check(texts == ["texts upabcdef"], "typed into the upper box (%s)" % texts)
check({"u", "p"} <= {k[0] for k in keystrokes},
      "the upper box's keys reach a keystroke listener (%s)" % keystrokes)

# Typed fast, its keys keep their order: Backspace and the arrows are not
# held on the way while the characters behind them go ahead.
command("focus key")
typed("type", "--delay", "1", "abc")
typed("key", "--delay", "1", "BackSpace", "d", "Left", "e", "BackSpace", "f")
texts = command("texts")
check(texts == ["texts upabcdef abfd"], "fast keys in their order (%s)" % texts)
# Typed at once after the Tab that enters the key box, while the bridge still
# holds the Tab: the key code typed, edits and all.
for delay in ("0", "1", "12"):
    command("reset-key")
    command("focus lower")
    xdotool("windowfocus", "--sync", window_id[0])
    typed("key", "--delay", delay, "Tab", "Tab", "Tab", "k", "a", "g", "BackSpace", "i", "Left",
          "x", "Home", "y", "End", "z", "7")
    texts = command("texts")
    check(texts == ["texts upabcdef ykaxiz7"],
          "typed right after the Tab, %s ms apart: the key code typed (%s)" % (delay, texts))
command("reset-key")
command("focus key")
keystrokes.clear()
events.clear()
typed("type", "--delay", "40", KEY)
typed("key", "BackSpace", "shift+k", "Left")
key_events_clean("typing")
check({"h", "i"} <= {k[0] for k in keystrokes},
      "the key box's keys travel as a password field's (%s)" % keystrokes)
# Deregistered, as the program's own keys below (Qt Test's) are not answered
# while the test waits for the program.
pyatspi.Registry.deregisterKeystrokeListener(
    on_key, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))
texts = command("texts")
check(texts == ["texts upabcdef himitsu12K"], "typed into the key box (%s)" % texts)
text = key.queryText()
shown = text.getText(0, -1)
check(len(shown) == len("himitsu12K") and not any(c in shown for c in KEY),
      "the key box's text is the mask only (%r)" % shown)
check(not any(c in (text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]) for c in KEY),
      "its line at the caret is the mask only")
# A word or a sentence at the caret, as a screen reader asks when the caret
# moves by one: the mask, answered at once.
for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_SENTENCE_START):
    try:
        word = text.getTextAtOffset(3, boundary)[0]
    except Exception as error:
        word = "no answer: %s" % error
    check(word == shown, "its %s at the caret is the mask (%r)" % (boundary, word))
check(key.getState().contains(pyatspi.STATE_FOCUSED), "the key box has the focus")
command("backspace")
key_events_clean("Backspace")
command("reset-key")
key_events_clean("the reset button")
check(key.queryText().characterCount == 0, "the key box is empty after its reset")
# Its reset button's access key, from the key box, as the X server gives it.
command("focus key")
typed("type", "abc")
check(command("texts") == ["texts upabcdef abc"], "typed into the key box again")
typed("key", "alt+i")
texts = command("texts")
check(texts == ["texts upabcdef"], "Alt+I empties the key box (%s)" % texts)

# The status line: every new text announced as a notification inside the
# status bar, and the status bar's name follows it, emptied too.
command("status クリップボードにコピー完了")
check(wait_for(lambda: any(e[0].startswith("object:state-changed:showing")
                           and e[1] == pyatspi.ROLE_NOTIFICATION
                           and e[2] == "クリップボードにコピー完了" for e in events)),
      "a new status is announced as a notification")
named = [e for e in events if e[0].startswith("object:property-change:accessible-name")
         and e[1] == pyatspi.ROLE_STATUS_BAR and e[2] == "クリップボードにコピー完了"]
check(named != [], "the status bar's name changes with it")
command("clear-status")
cleared = [e for e in events if e[0].startswith("object:property-change:accessible-name")
           and e[1] == pyatspi.ROLE_STATUS_BAR and not e[2]]
check(cleared != [], "an emptied status line is reported too")

# The context menu from the keyboard, with keys of the X server (as a user
# presses them; the platform makes a context-menu event of the Menu key too):
# Menu and Shift+F10 open it once, over the box that has the focus, and type
# nothing; its access keys work.
for box, target in (("upper", "1"), ("lower", "2")):
    command("focus " + box)
    xdotool("windowfocus", "--sync", window_id[0])
    for key in ("Menu", "shift+F10"):
        xdotool("key", key)
        pump(0.5)
        check(command("menu-state") == ["menu 1 %s abcdef" % target],
              "%s opens the menu over the %s box" % (key, box))
        xdotool("key", "Escape")
        pump(0.3)
        check(command("menu-state") == ["menu 0 %s abcdef" % target], "Escape closes it")
xdotool("key", "Menu")
pump(0.5)
xdotool("key", "w")
pump(0.5)
check(command("menu-state") == ["menu 0 2 abcdef"], "its access key W chose すべて選択 and closed it")

# The windows: the notice window is a dialog, the wait window a window, a
# message box a dialog or an alert.
command("notice")
command("wait")
command("message 完了")
pump(0.5)
tops = [(w.getRole(), w.name) for w in app if w is not None]
check((pyatspi.ROLE_DIALOG, "korimaru  お知らせ") in tops, "the notice window is a dialog")
check(tops.count((pyatspi.ROLE_FRAME, "korimaru")) >= 2, "the wait window is a frame too")
check(any(r in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and n == "korimaru" for r, n in tops),
      "a message box is a dialog or an alert")
check(all(r != pyatspi.ROLE_FILLER for r, _ in tops), "no window is a filler: %s" % tops)

proc.stdin.write("quit\n")
proc.stdin.flush()
proc.wait(timeout=10)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
