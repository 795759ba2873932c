#pragma once

#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingModel.h"
#include "support/StoreHarness.h"

#include <QStringList>
#include <memory>

// A store, the capture shortcut and the setup controller wired as the application wires them, with the
// desktop's side recorded: the library window, the presence and the setup window made.
struct SetupFixture
{
    StoreHarness h;
    QStringList calls; // "regular", "dock", "show library", "open library", "window"
    bool libraryExists = false;
    std::unique_ptr<Onboarding> onboarding;

    explicit SetupFixture(bool frontBrowser = false)
    {
        if (frontBrowser)
            h.frontmost.activate(QStringLiteral("org.mozilla.firefox"));
        h.open();
        onboarding = std::make_unique<Onboarding>(Onboarding::Services{
            .defaults = h.defaults,
            .toast = h.toast,
            .sounds = &h.sounds,
            .syncShortcut = [this] { h.capture->syncShortcut(); },
            .makeWindow =
                [this] {
                    calls << QStringLiteral("window");
                    return new QWidget;
                },
            .setRegular = [this] { calls << QStringLiteral("regular"); },
            .updateTaskbarPresence = [this] { calls << QStringLiteral("dock"); },
            .showLibrary =
                [this] {
                    calls << QStringLiteral("show library");
                    return libraryExists;
                },
            .openLibrary = [this] { calls << QStringLiteral("open library"); },
        });
        // The capture controller asks this controller, not the harness's stand-in.
        h.capture.reset();
        CaptureController::Services capture = h.captureServices();
        capture.onboarding = onboarding.get();
        h.capture = std::make_unique<CaptureController>(capture);
    }
    ~SetupFixture()
    {
        h.capture.reset();
        onboarding.reset();
    }

    // What a walk through the steps works with, the work done elsewhere held until the test answers it:
    // access probes and the reading of the sources.
    struct PendingProbe
    {
        QStringList ids;
        bool ask;
        std::function<void(OnboardingModel::AccessReport)> done;
    };
    QList<PendingProbe> probes;
    QList<std::function<void(QList<BookmarkSource>)>> loads;
    QList<BrowserAccess::Browser> installed{{QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome")},
                                            {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}};
    int enabled = 0;
    QStringList copiedTexts;

    OnboardingModel::Services modelServices()
    {
        return {
            .store = *h.store,
            .onboarding = *onboarding,
            .defaults = h.defaults,
            .shortcutSymbols = [this] { return h.capture->shortcutSymbols(); },
            .installedBrowsers = [this] { return installed; },
            .probe =
                [this](const QStringList& ids, bool ask, std::function<void(OnboardingModel::AccessReport)> done) {
                    probes.append({ids, ask, done});
                },
            .loadSources = [this](QObject*, std::function<void(QList<BookmarkSource>)> done) { loads.append(done); },
            .enableAgents =
                [this] {
                    ++enabled;
                    h.defaults.setValue(QStringLiteral("mcpEnabled"), true);
                },
            .setupText = [](const QString& id) { return QStringLiteral("add %1\n--key 5ecret").arg(id); },
            .accessKey = [] { return QStringLiteral("5ecret"); },
            .copy = [this](const QString& text) { copiedTexts << text; },
        };
    }
};

// The walk through the steps over that setup, without a window.
struct StepsFixture : SetupFixture
{
    std::unique_ptr<OnboardingModel> model;

    StepsFixture() { model = std::make_unique<OnboardingModel>(modelServices()); }
    ~StepsFixture() { model.reset(); }

    // Walks forward to `step`, passing the shortcut test and skipping the import.
    void goTo(int step)
    {
        while (model->step() < step) {
            if (model->step() == OnboardingModel::Shortcut)
                onboarding->shortcutPressed();
            if (model->step() == OnboardingModel::Import)
                model->skip();
            else
                model->primary();
        }
    }
};
