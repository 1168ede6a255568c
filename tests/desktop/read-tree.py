#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reads the editor as a screen reader does, through the at-spi accessibility
# tree: the main window, then the About box and the Record dialog while the
# driver holds them open, closing each with its button as a screen reader
# user does. Prints what was wrong and exits 1, or exits 0.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

DEADLINE = 90  # seconds for each thing to appear, on a loaded machine
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def children(node):
    out = []
    for i in range(node.get_child_count()):
        c = node.get_child_at_index(i)
        if c is not None:
            out.append(c)
    return out


def labelled_by(node):
    names = []
    for r in node.get_relation_set():
        if r.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [r.get_target(i).get_name() for i in range(r.get_n_targets())]
    return names


def find(node, role, name=None):
    for c in children(node):
        if c.get_role_name() == role and (name is None or c.get_name() == name):
            return c
    return None


def wait_for(get, what):
    until = time.time() + DEADLINE
    while time.time() < until:
        try:
            found = get()
        except gi.repository.GLib.Error:
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    print(f"FAIL: {what} did not appear within {DEADLINE} s")
    sys.exit(1)


def editor():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == "Kelvari":
            return app
    return None


def by_role(node, role):
    return [c for c in children(node) if c.get_role_name() == role]


def press(button, what):
    check(button is not None, f"{what}: no button to press")
    if button is not None:
        button.get_action_iface().do_action(0)


def main_window(app):
    frame = find(app, "frame")
    check(frame is not None and frame.get_name().startswith("Kelvari"), "the main window is a frame named Kelvari")
    if frame is None:
        return
    contents = find(frame, "panel", "Window contents")
    check(contents is not None, "the main window's client area is a panel named Window contents")
    panel = find(contents, "panel", "Control panel") if contents else None
    check(panel is not None, "the control panel is a panel named Control panel")
    if panel is None:
        return
    groups = sorted(c.get_name() for c in by_role(panel, "panel"))
    check(groups == sorted(["Type and size", "Waveform area", "Begin, end and position", "Logo", "File", "Rate",
                            "Playback", "Clipboard", "Zoom", "Effects and conversions"]),
          f"the ten group frames carry their names: {groups}")
    check(find(panel, "image", "Kelvari logo") is not None, "the logo is an image named Kelvari logo")
    bars = sorted(c.get_name() for c in by_role(panel, "scroll bar"))
    check(bars == ["Place of the view in the sample", "Playback rate"], f"the scroll bars are named: {bars}")
    rate = find(panel, "label", "11025 Hz")
    check(rate is not None and labelled_by(rate) == ["Sample Rate :"],
          f"the rate is labelled by Sample Rate : ({rate and labelled_by(rate)})")
    zoom = find(panel, "label", " 1 : 1")
    check(zoom is not None and labelled_by(zoom) == ["Zoom"], f"the zoom ratio is labelled by Zoom ({zoom and labelled_by(zoom)})")
    unnamed = [c.get_role_name() for c in children(panel) if not c.get_name()]
    check(not unnamed, f"nothing in the panel is unnamed: {unnamed}")
    fillers = [c.get_name() for c in children(frame) + children(contents) if c.get_role_name() == "filler"]
    check(not fillers, f"no container is a filler: {fillers}")


def about_box(app):
    box = wait_for(lambda: find(app, "dialog", "About Kelvari"), "the About box as a dialog")
    kids = children(box)
    names = sorted((c.get_role_name(), c.get_name()) for c in kids if c.get_role_name() != "separator")
    check(names == sorted([("panel", "About Kelvari"), ("image", "Kelvari icon"), ("image", "Kelvari logo"),
                           ("label", "Kelvari version 1.0"), ("push button", "OK")]),
          f"the About box's parts are named: {names}")
    press(find(box, "push button", "OK"), "About")


def record_dialog(app):
    box = wait_for(lambda: find(app, "dialog", "Record"), "the Record dialog as a dialog")
    groups = sorted(c.get_name() for c in by_role(box, "panel"))
    check(groups == sorted(["Bits per sample", "Channels", "Sample rate", "Length"]),
          f"the Record dialog's group frames carry their names: {groups}")
    fields = [c for c in children(box) if c.get_role_name() in ("text", "entry")]
    check(len(fields) == 1 and fields[0].get_name() == "Length in seconds" and labelled_by(fields[0]) == ["Length :"],
          f"the length field is named and labelled: {[(f.get_name(), labelled_by(f)) for f in fields]}")
    values = [c for c in by_role(box, "label") if labelled_by(c) == ["Max length :"]]
    check(len(values) == 1 and values[0].get_name().endswith(" seconds"), "the maximum length is labelled by Max length :")
    radios = sorted(c.get_name() for c in by_role(box, "radio button"))
    check(radios == sorted(["11025 Hz", "22050 Hz", "44100 Hz", "Mono", "Stereo", "8 bits", "16 bits"]),
          f"the radio buttons: {radios}")
    press(find(box, "push button", "Cancel"), "Record")


app = wait_for(editor, "the editor in the accessibility tree")
wait_for(lambda: find(app, "frame"), "the main window")
main_window(app)
about_box(app)
record_dialog(app)
for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
