#pragma once

#include "media/SharedGraphics.h"
#include "support/XvfbSession.h"
#include "viewer/ViewerModel.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

// What the tests of the real web engine share: why the engine cannot run here (empty when it can), running a
// script in a page, and a main() that starts a private X server for the engine first.

inline QString& engineProblem()
{
    static QString problem;
    return problem;
}

// Runs `script` in the application's world of the model's page, which works whether or not the page's own
// scripts may run, and waits up to `waitMs` for its answer; invalid when none came.
inline QVariant evaluate(ViewerModel& model, const QString& script, int waitMs)
{
    QVariant result;
    bool done = false;
    model.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, waitMs))
        return {};
    return result;
}

// As root the engine's sandbox cannot start, and Xvfb has no GPU; `flags` are more of the engine's flags. The
// shared graphics wait for the first page, as in the application.
#define BRAMBIN_ENGINE_TEST_MAIN(TestObject, flags)                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        XvfbSession xvfb;                                                                                              \
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                                                   \
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray("--no-sandbox --disable-gpu ") + flags);                      \
        qputenv("QT_QPA_PLATFORM", xvfb.running() ? "xcb" : "offscreen");                                              \
        if (!xvfb.running())                                                                                           \
            engineProblem() = QStringLiteral("no X server: ") + xvfb.problem();                                        \
        SharedGraphics::defer();                                                                                       \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
