#!/usr/bin/env python3
"""Reads the application's windows over AT-SPI as a screen reader does, with pyatspi.

    ScreenReader.py walk <window>
        Walks every shown object of the window (waiting up to 20 s for it) and fails on any object that takes
        the keyboard focus, any control (button, tick box, switch, tab, menu item) and any list item or cell
        without a name, and on any name read with direction marks.
    ScreenReader.py links <window> <list> <title>...
        Reads the first items of the list named <list> ("*": the first list that has items) and fails unless
        their names are the titles given, in that order.
    ScreenReader.py press <window> <name>
        Does the first action (a click) of the shown object named <name>; a tab is waited for until it is the
        selected one.
    ScreenReader.py step <window> <seconds> <key>...
        Presses the keys (xdotool's names) in the window and waits, up to the seconds given (stretched like every
        wait here), until what it shows reads differently or the window is gone; fails when it still reads the
        same.
    ScreenReader.py follow <key> <name>
        Presses the key (xdotool's name) and waits for the object named <name> ("*": any object) to take the
        keyboard focus, as a screen reader hears it.
    ScreenReader.py picked <window> <list> <title>...
        Waits for the items of the list named <list> that are checked (picked) to be exactly those titles, in
        the list's order.
    ScreenReader.py shows <window> <name>
        Waits for a shown object named <name> in the window.
    ScreenReader.py popover <x> <y> <title>...
        Clicks the screen at x, y (the tray icon) and finds the popover that opens by the object that takes the
        keyboard focus in it, as a screen reader does: a popup window is not among the application's windows.
        Then walks it and reads its list as above.
    ScreenReader.py choose <item>... -- <heard>...
        In the menu that is open, presses Down until the reader hears the first item take the focus, Right into
        its submenu and on to the next item the same way, then Return on the last: the arrows alone, as a keyboard
        user goes. Then listens, as a screen reader does, to what takes the focus and what shows with a name, and
        fails unless it hears, in this order, something matching each <heard> (a shell pattern over "focus <role>
        '<name>': <description>" and "shows '<name>'").
    ScreenReader.py hear <key> -- <heard>...
        Presses the key and listens as choose does after its Return.
    ScreenReader.py task <window> < steps
        Does a task by the keyboard alone, step by step, in one listening process (a step waits on what a reader
        hears, never on time, and the next follows as soon as Orca, when it runs beside, has caught up). Each line
        of the standard input is one step, its fields split by " | ":
            keys <key>... | <heard>...    presses the keys (xdotool's names) and listens as hear does
            type <text> | <heard>...      types the text and listens the same way (nothing heard: goes on)
            first <key> | <heard>         presses the key; the first thing to take the focus must match
            until <key> | <heard>         presses the key, up to 40 times, until what takes the focus matches
            action <name> | <heard>...    does the first action of the shown object named <name>, as a reader can
            picked <list> | <title>...    waits for exactly these items of the list to be checked
        Heard patterns are matched as hear matches them, but in any order; a reader also hears an object's name or description
        change ("reads <role> '<name>': <description>") and an item checked or not ("checked <role> '<name>'",
        "unchecked <role> '<name>'").
    ScreenReader.py alert <title> <subtitle>
        Waits for a shown notification of the application (a toast, which a screen reader speaks as it shows)
        named <title> whose description is <subtitle>.
    ScreenReader.py rowmenu <window> <list> <title> click|key <item>...
        Opens the menu of the list's item titled <title> by a right click on it, or of the selected item by the
        menu key (<title> is then not looked at), and waits for a menu of the application to show: it must hold
        the items given first, in that order, and opened by the key, put the focus on the first. Escape closes it.
    ScreenReader.py idle
        Waits until Orca, running beside the reader with its debug log in $ORCA_LOG, has handled every event it
        was sent; a task waits so before each step but a "first" one. Without $ORCA_LOG it returns at once.

A window is found by its accessible name among the windows of the application named "Brambin".
"""

import fnmatch
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

# Roles that a person operates: each must say what it is.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LINK,
    pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TABLE_CELL,
}
LISTS = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE}
MAX_CHILDREN = 400
# Seconds to wait for what the application shows, stretched for a slower build as the shell tests' waits are.
WAIT = 20 * int(os.environ.get("BRAMBIN_WAIT_SCALE", "1"))


def application():
    end = time.time() + WAIT
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and (app.name or "").lower() == "brambin":
                try:
                    # Every question goes to the application: what it says now, not what was said before.
                    app.set_cache_mask(Atspi.Cache.NONE)
                except Exception:
                    pass
                return app
        time.sleep(0.2)
    sys.exit("FAIL: no application named Brambin on the accessibility bus")


def marked(text):
    """Whether a name holds direction controls: a reader may spell them out, and they mean nothing aloud."""
    return any("\u202a" <= c <= "\u202e" or "\u2066" <= c <= "\u2069" for c in text or "")


def showing(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_VISIBLE) and states.contains(pyatspi.STATE_SHOWING)


def window(name):
    end = time.time() + WAIT
    seen = []
    while time.time() < end:
        seen = []
        for win in application():
            try:
                seen.append("%s%s" % (label(win), "" if showing(win) else " (not shown)"))
                if win.name == name and showing(win):
                    return win
            except Exception:
                continue  # gone while being read
        time.sleep(0.2)
    sys.exit("FAIL: no shown window named %r; the application shows %r" % (name, seen))


def children(obj):
    try:
        count = min(obj.childCount, MAX_CHILDREN)
    except Exception:
        return []
    out = []
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def label(obj):
    return "%s %r" % (obj.getRoleName(), obj.name or "")


def objects(root):
    """Every shown object under root with the path of names above it; hidden parts are skipped."""
    stack = [(root, [])]
    while stack:
        obj, path = stack.pop()
        try:
            if not obj.getState().contains(pyatspi.STATE_VISIBLE):
                continue
            here = path + [label(obj)]
        except Exception:
            continue  # gone while being read
        yield obj, here
        stack.extend((child, here) for child in reversed(children(obj)))


def walk(find_root, name):
    """Reads the tree under find_root() whole; a tree that changes while it is read (a step or page still
    building) is read again from its root, until it holds still for a whole read."""
    end = time.time() + WAIT
    while True:
        try:
            read = [(obj.getRole(), obj.getState().contains(pyatspi.STATE_FOCUSABLE), obj.name, path)
                    for obj, path in objects(find_root())]
            break
        except Exception as error:
            if time.time() > end:
                sys.exit("FAIL: %r kept changing while it was read: %s" % (name, error))
            time.sleep(0.2)
    problems = []
    counted = {"objects": 0, "focusable": 0, "list items": 0}
    for role, focusable, obj_name, path in read:
        counted["objects"] += 1
        counted["focusable"] += focusable
        counted["list items"] += role in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)
        if (focusable or role in CONTROLS) and not (obj_name or "").strip():
            problems.append(" > ".join(path))
        elif marked(obj_name):
            problems.append("%s (read with direction marks)" % " > ".join(path))
    print("%s: %s" % (name, ", ".join("%d %s" % (n, what) for what, n in counted.items())))
    if problems:
        print("FAIL: %d objects in %r have no name or a marked one:" % (len(problems), name))
        for line in problems:
            print("  " + line)
        sys.exit(1)


def links(find_root, name, list_name, titles):
    """Waits for the list to have items (a window may show before its list is filled), then reads it."""
    end = time.time() + WAIT
    seen = set()
    while True:
        for obj, _ in objects(find_root()):
            try:
                if obj.getRole() not in LISTS:
                    continue
                items = children(obj)
                seen.add("%r with %d items" % (obj.name or "", len(items)))
                if (list_name != "*" and obj.name != list_name) or not items:
                    continue
                read = [item.name for item in items[: len(titles)]]
                count = obj.childCount
            except Exception:
                continue  # gone while being read
            print("%s, list %r: %d items, first %s" % (name, obj.name, count, read))
            if read != titles:
                sys.exit("FAIL: the list %r reads %r, not %r" % (obj.name, read, titles))
            return
        if time.time() > end:
            shown = [" > ".join(path[1:]) for _, path in objects(find_root()) if len(path) <= 8]
            sys.exit("FAIL: no list %r with items in %r; lists seen: %s; it shows:\n  %s"
                     % (list_name, name, sorted(seen), "\n  ".join(shown)))
        time.sleep(0.2)


def press(name, target):
    root = window(name)
    for obj, _ in objects(root):
        try:
            if obj.name != target or not showing(obj):
                continue
            action = obj.queryAction()
        except Exception:
            continue  # no action, or gone while being read
        if action.nActions > 0:
            action.doAction(0)
            print("pressed %s in %r" % (label(obj), name))
            if obj.getRole() == pyatspi.ROLE_PAGE_TAB:
                until(lambda: obj.getState().contains(pyatspi.STATE_SELECTED), "%s to be selected" % label(obj))
            return
    sys.exit("FAIL: nothing named %r to press in %r" % (target, name))


def until(condition, what, wait=WAIT):
    end = time.time() + wait
    while time.time() < end:
        try:
            if condition():
                return
        except Exception:
            pass  # gone while being read
        time.sleep(0.1)
    sys.exit("FAIL: waited %d s for %s" % (wait, what))


def reading(name):
    """What the shown window named `name` reads now: every shown object's role and name, or None once it is gone."""
    end = time.time() + WAIT
    while True:
        try:
            for win in application():
                if win is not None and win.name == name and showing(win):
                    return [label(obj) for obj, _ in objects(win)]
            return None
        except Exception:
            if time.time() > end:
                raise
            time.sleep(0.1)  # changed while being read: read it again


def step(name, seconds, keys):
    before = reading(name)
    if before is None:
        sys.exit("FAIL: no shown window named %r" % name)
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name, "windowactivate", "--sync"],
                   check=False)
    # The keys go to the focused window, not to the window found: a key that closes it would leave xdotool
    # sending the rest to a window that is gone, and xdotool exits on that error with the key still held down,
    # so the server repeats it into whatever window comes next.
    subprocess.run(["xdotool", "key"] + keys, check=False)
    until(lambda: reading(name) != before, "%r to read differently after %s" % (name, " ".join(keys)),
          seconds * int(os.environ.get("BRAMBIN_WAIT_SCALE", "1")))


def focused_after(command, name=None):
    """The Brambin object (named `name`, when given) that takes the keyboard focus after the command, or None."""
    found = []

    def on_focus(event):
        try:
            if event.detail1 != 1 or not ours(event):
                return
            if name not in (None, "*") and event.source.name != name:
                return
        except Exception:
            return
        found.append(event.source)
        pyatspi.Registry.stop()

    listen(command, on_focus, ("object:state-changed:focused",))
    return found[0] if found else None


# The application listened to: an event is known to come from it by its sender alone. Asking the event's object
# for its application walks up the tree a question at a time, and a reader that spends questions on every event
# falls seconds behind a slow application, hearing a notice after it has gone.
LISTENING = []


def ours(event):
    return bool(LISTENING) and event.host_application == LISTENING[0]


def listen(command, on_event, kinds):
    """Runs the command (a program's arguments, or a function) once listening to the kinds of events has begun
    and hands each to on_event, until it stops the registry or the wait is over."""

    def act():
        if callable(command):
            command()
        else:
            subprocess.run(command, check=False)
        return False

    timer = []

    def give_up():
        timer.clear()
        pyatspi.Registry.stop()
        return False

    LISTENING[:] = [application()]
    for kind in kinds:
        pyatspi.Registry.registerEventListener(on_event, kind)
    GLib.timeout_add(300, act)
    timer.append(GLib.timeout_add_seconds(WAIT, give_up))
    pyatspi.Registry.start()
    if timer:
        GLib.source_remove(timer[0])
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(on_event, kind)


def popover(x, y, titles):
    focus = focused_after(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    if focus is None:
        sys.exit("FAIL: nothing in Brambin took the keyboard focus after the click on the tray icon")
    root = focus
    while root.parent is not None and root.parent.getRole() != pyatspi.ROLE_APPLICATION:
        root = root.parent
    print("the focus went to %s in %s" % (label(focus), label(root)))
    walk(lambda: root, "the popover")
    links(lambda: root, "the popover", "*", titles)


def list_named(root, list_name):
    for obj, _ in objects(root):
        if obj.getRole() in LISTS and obj.name == list_name:
            return obj
    return None


def picked(name, list_name, titles):
    seen = []

    def read():
        found = list_named(window(name), list_name)
        if found is None:
            return False
        seen[:] = [item.name for item in children(found) if item.getState().contains(pyatspi.STATE_CHECKED)]
        return seen == titles

    until(read, "the list %r to have %r picked (it has %r)" % (list_name, titles, seen))
    print("%s, list %r: picked %r" % (name, list_name, seen))


def shows(name, target):
    def found():
        return any(obj.name == target and showing(obj) for obj, _ in objects(window(name)))

    until(found, "%r to show %r" % (name, target))
    print("%r shows %r" % (name, target))


def follow(key, name):
    focus = focused_after(["xdotool", "key", "--clearmodifiers", key], name)
    if focus is None:
        sys.exit("FAIL: after %s, no object named %r took the focus" % (key, name))
    print("after %s the focus is on %s, %s" % (key, label(focus), focus.description))


def choose(items, heard):
    for depth, item in enumerate(items):
        key = "Down" if depth == 0 else "Right"
        went = []
        for _ in range(16):
            focus = focused_after(["xdotool", "key", key])
            if focus is None:
                shown = [label(w) for w in children(application()) if showing(w)]
                sys.exit("FAIL: after %s nothing in the menu took the focus on the way to %r; shown windows: %s"
                         % (key, item, shown))
            # A folder's name is read as it is, without the marks that isolate it on screen.
            went.append(focus.name)
            if marked(focus.name):
                sys.exit("FAIL: the menu item %r is read with direction marks" % focus.name)
            if focus.name == item:
                break
            key = "Down"
        else:
            sys.exit("FAIL: the arrows never reached %r in the menu; they went to %r" % (item, went))
        print("the arrows reached %s" % label(focus))
    said = hear(["xdotool", "key", "Return"], heard)
    print("after Return on %r a reader hears, in order:\n  %s" % (items[-1], "\n  ".join(said)))


def row_menu(name, list_name, title, how, items):
    """Opens the menu of the link titled `title` in the list, by a right click on its item or by the menu key on
    it (selected), and waits for a shown menu of Brambin: it must hold the items given, in that order, first
    among its own, and opened by the key, have its first item take the focus."""
    if how == "click":
        found = list_named(window(name), list_name)
        row = next((item for item in children(found) if item.name == title), None) if found else None
        if row is None:
            sys.exit("FAIL: no item %r in the list %r" % (title, list_name))
        box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        command = ["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "3"]
    else:
        command = ["xdotool", "key", "Menu"]
    menus, focused = [], []

    def on_event(event):
        try:
            if event.detail1 != 1 or not ours(event):
                return
            if event.type.startswith("object:state-changed:focused"):
                focused.append(label(event.source))
            elif event.source.getRole() in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU) and not menus:
                menus.append(event.source)
            if menus and (how == "click" or focused):
                pyatspi.Registry.stop()
        except Exception:
            return

    listen(command, on_event, ("object:state-changed:showing", "object:state-changed:focused"))
    if not menus:
        sys.exit("FAIL: no menu of Brambin showed after the %s on %r" % (how, title))
    read = [item.name for item in children(menus[0]) if item.getRole() != pyatspi.ROLE_SEPARATOR]
    print("the %s shows %s with %r; the focus went to %r" % ("click on %r" % title if how == "click" else "menu key",
                                                             label(menus[0]), read, focused))
    if read[: len(items)] != items:
        sys.exit("FAIL: the menu reads %r, not first %r" % (read, items))
    if how != "click" and (not focused or focused[0] != "menu item %r" % items[0]):
        sys.exit("FAIL: the menu opened by the key does not put the focus on %r: %r" % (items[0], focused))
    subprocess.run(["xdotool", "key", "Escape"], check=False)


def hear(command, heard, first=False, ordered=True):
    """Runs the command and records, in order, what a screen reader speaks of Brambin: the object that takes the
    focus, an object with a name that shows (a notice), a name or description that changes and an item checked
    or unchecked, until the patterns are met in order (in any order, unless `ordered`) or time is up. With
    `first`, the first object to take the focus must match the first pattern."""
    said = []
    matched = [0]
    left = list(heard)
    failed = []

    def note(text):
        said.append(text)
        if first and text.startswith("focus ") and matched[0] == 0 and not fnmatch.fnmatchcase(text, heard[0]):
            failed.append(text)
            pyatspi.Registry.stop()
            return
        if ordered:
            if matched[0] < len(heard) and fnmatch.fnmatchcase(text, heard[matched[0]]):
                matched[0] += 1
        else:
            for pattern in left:
                if fnmatch.fnmatchcase(text, pattern):
                    left.remove(pattern)
                    matched[0] += 1
                    break
        if matched[0] == len(heard):
            pyatspi.Registry.stop()

    def on_event(event):
        try:
            kind = event.type
            checked = kind.startswith("object:state-changed:checked")
            # What the event says alone first: every question to the application costs a round trip, and a
            # reader that falls behind hears a notice after it has gone.
            if kind.startswith("object:state-changed") and not checked and event.detail1 != 1:
                return
            if not ours(event):
                return
            source = event.source
            if checked:
                note("%s %s" % ("checked" if event.detail1 == 1 else "unchecked", label(source)))
                return
            if kind.startswith("object:state-changed:focused"):
                note("focus %s: %s" % (label(source), source.description or ""))
            elif kind.startswith("object:property-change:accessible-description"):
                note("reads %s: %s" % (label(source), source.description or ""))
            # An object that says it has just shown is taken at its word: asking again, a reader that fell
            # behind on a busy machine would find a notice already gone.
            elif source.name and (kind.startswith("object:state-changed:showing") or showing(source)):
                note("shows %r" % source.name)
        except Exception:
            return

    listen(command, on_event,
           ("object:state-changed:focused", "object:state-changed:showing", "object:state-changed:checked",
            "object:property-change:accessible-name", "object:property-change:accessible-description"))
    if failed:
        sys.exit("FAIL: the first to take the focus was not %r; a reader heard:\n  %s"
                 % (heard[0], "\n  ".join(said)))
    if matched[0] < len(heard):
        sys.exit("FAIL: waited for a reader to hear %r; it heard:\n  %s"
                 % (heard, "\n  ".join(said)))
    return said


def press_until(key, heard, presses=40):
    """Presses the key until what takes the focus matches `heard`; fails when it never does."""
    went = []
    for _ in range(presses):
        focus = focused_after(["xdotool", "key", key])
        if focus is None:
            sys.exit("FAIL: after %s nothing took the focus on the way to %r; it went to %r" % (key, heard, went))
        text = "focus %s: %s" % (label(focus), focus.description or "")
        went.append(text)
        if fnmatch.fnmatchcase(text, heard):
            return went
    sys.exit("FAIL: %s never took the focus to %r; it went to:\n  %s" % (key, heard, "\n  ".join(went)))


def orca_behind(log):
    """How many events Orca has taken in and not yet handled, from its debug log: each is logged as it is queued
    and again as it is taken from the queue, and a flood drops a counted number unhandled."""
    queued = handled = 0
    with open(log, errors="replace") as lines:
        for line in lines:
            if "EVENT MANAGER: Queueing " in line:
                queued += 1
            elif "EVENT MANAGER: Dequeued " in line:
                handled += 1
            elif " events pruned. New size: " in line:
                handled += int(line.split("EVENT MANAGER: ")[1].split()[0])
    return queued - handled


def orca_idle():
    """Waits, when Orca runs beside the reader (its debug log in $ORCA_LOG), until it has handled every event it
    was sent and nothing more comes in, as a person waits to hear the last key's effect before pressing the next.
    A busy Orca falls behind a quicker reader, and past fifty queued events it drops the showings it has not
    reached, a notice's among them."""
    log = os.environ.get("ORCA_LOG")
    if not log:
        return
    size = [-1]

    def caught_up():
        now = os.path.getsize(log)
        still, size[0] = now == size[0], now
        return still and orca_behind(log) == 0

    end = time.time() + WAIT
    while not caught_up():
        if time.time() > end:
            sys.exit("FAIL: Orca is still %d events behind after %d s" % (orca_behind(log), WAIT))
        time.sleep(0.3)


def task(name, lines):
    for number, line in enumerate(lines, 1):
        fields = [field.strip() for field in line.split(" | ")]
        what, _, rest = fields[0].partition(" ")
        heard = fields[1:]
        # A key that answers a notice (first) follows at once: the notice does not wait for the reader to catch up.
        if what != "first":
            orca_idle()
        print("step %d: %s" % (number, line))
        if what in ("keys", "type") and not heard:
            # Nothing to hear: the keys go into the server's queue ahead of the next step's.
            subprocess.run(["xdotool", "key"] + rest.split() if what == "keys" else
                           ["xdotool", "type", "--delay", "20", rest], check=False)
            continue
        if what == "keys":
            said = hear(["xdotool", "key"] + rest.split(), heard, ordered=False)
        elif what == "type":
            said = hear(["xdotool", "type", "--delay", "20", rest], heard, ordered=False)
        elif what == "first":
            said = hear(["xdotool", "key", rest], heard, first=True)
        elif what == "until":
            said = press_until(rest, heard[0])
        elif what == "action":
            said = hear(lambda: press(name, rest), heard)
        elif what == "picked":
            picked(name, rest, heard)
            continue
        else:
            sys.exit("FAIL: no step %r" % what)
        print("  a reader hears:\n    %s" % "\n    ".join(said or []))


def alert(title, subtitle):
    """A toast is a window of its own holding a notification; the application's windows are searched until it
    shows."""
    end = time.time() + WAIT
    seen = set()
    while time.time() < end:
        for win in children(application()):
            for obj, _ in objects(win):
                try:
                    if obj.getRole() != pyatspi.ROLE_NOTIFICATION or not showing(obj):
                        continue
                    read = (obj.name or "", obj.description or "")
                except Exception:
                    continue  # gone while being read
                if read == (title, subtitle):
                    print("the toast reads %r, %r" % read)
                    return
                seen.add(read)
        time.sleep(0.1)
    sys.exit("FAIL: no shown notification reads %r, %r; shown notifications: %r" % (title, subtitle, sorted(seen)))


def main(argv):
    if len(argv) >= 3 and argv[1] == "walk":
        walk(lambda: window(argv[2]), argv[2])
    elif len(argv) >= 5 and argv[1] == "links":
        links(lambda: window(argv[2]), argv[2], argv[3], argv[4:])
    elif len(argv) == 4 and argv[1] == "press":
        press(argv[2], argv[3])
    elif len(argv) >= 5 and argv[1] == "step":
        step(argv[2], float(argv[3]), argv[4:])
    elif len(argv) == 4 and argv[1] == "follow":
        follow(argv[2], argv[3])
    elif len(argv) >= 5 and argv[1] == "picked":
        picked(argv[2], argv[3], argv[4:])
    elif len(argv) == 4 and argv[1] == "shows":
        shows(argv[2], argv[3])
    elif len(argv) >= 5 and argv[1] == "popover":
        popover(int(argv[2]), int(argv[3]), argv[4:])
    elif len(argv) >= 4 and argv[1] == "choose" and "--" in argv[3:]:
        split = argv.index("--")
        choose(argv[2:split], argv[split + 1:])
    elif len(argv) >= 5 and argv[1] == "hear" and argv[3] == "--":
        said = hear(["xdotool", "key", argv[2]], argv[4:])
        print("after %s a reader hears, in order:\n  %s" % (argv[2], "\n  ".join(said)))
    elif len(argv) == 3 and argv[1] == "task":
        task(argv[2], [line for line in sys.stdin.read().splitlines() if line.strip() and not line.startswith("#")])
    elif len(argv) == 4 and argv[1] == "alert":
        alert(argv[2], argv[3])
    elif len(argv) == 2 and argv[1] == "idle":
        orca_idle()
    elif len(argv) >= 7 and argv[1] == "rowmenu" and argv[5] in ("click", "key"):
        row_menu(argv[2], argv[3], argv[4], argv[5], argv[6:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
