#!/usr/bin/env python3
"""Runs Orca, the screen reader GNOME ships, silent: what it would say goes to its debug log only, one
"SPEECH OUTPUT: '...'" line per utterance, which a test reads to learn what a user would have heard.

    SilentOrca.py <debug log> <preferences folder>

It is Orca's own start (/usr/bin/orca) without two steps that do not fit a test: the refusal to start while any
other Orca of the same user runs (each test has a bus of its own, and tests may run beside a user's Orca or each
other's), and taking the process name "orca", by which other Orcas would find this one. Speech and braille are
off, so nothing is sent to a speech server. SIGTERM ends it as it ends Orca.
"""

import sys


def main(log, prefs):
    from orca import debug

    # Orca logs what it speaks at the information level; the events themselves are left out.
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1)

    from orca import orca

    manager = orca.getSettingsManager()
    manager.activate(prefs, {"enableSpeech": False, "enableBraille": False, "enableSound": False})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
