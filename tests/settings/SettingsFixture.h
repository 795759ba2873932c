#pragma once

#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "platform/linux/SentencesLinux.h"
#include "settings/view/SettingsServices.h"
#include "support/FakeLoginItem.h"
#include "support/FakeUpdater.h"
#include "support/StoreHarness.h"
#include "updates/UpdateState.h"

// The settings pages' world: a store with its capture controller and fakes for the login item, the updater,
// notices, toasts, sounds and the theme. Seed the defaults before making a page.
struct SettingsFixture
{
    StoreHarness h;
    Motion motion{h.defaults};
    LibraryNav nav;
    FakeLoginItem login;
    FakeUpdater updater;
    UpdateState updates{updater, h.defaults, [] { return false; }};
    int presenceUpdates = 0;

    SettingsFixture() { h.open(); }

    SettingsServices services()
    {
        return {.defaults = h.defaults,
                .nav = nav,
                .kit = ControlKit{motion, h.clock},
                .scheduler = h.scheduler,
                .notice = h.notice,
                .toast = h.toast,
                .sounds = h.sounds,
                .theme = h.theme,
                .sentences = SentencesLinux::settings(),
                .appVersion = QStringLiteral("1.1"),
                .store = h.store.get(),
                .capture = h.capture.get(),
                .loginItem = &login,
                .updates = &updates,
                .updateTaskbarPresence = [this] { ++presenceUpdates; },
                .headerLead = nullptr,
                .agents = nullptr,
                .model = nullptr,
                .syncStatus = nullptr,
                .syncEngine = nullptr,
                .files = nullptr,
                .savePanel = nullptr,
                .makeImportList = {}};
    }
};
