#pragma once

#include "support/XvfbSession.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <initializer_list>

// Runs a test class against a private Xvfb server with Qt on X11, under `App` (QGuiApplication, or
// QApplication for widget tests). Without a server the application starts offscreen and the test functions
// skip, saying why (see missingX11()).
#define BRAMBIN_X11_APP_TEST_MAIN(App, TestClass)                                                                      \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        XvfbSession xvfb;                                                                                              \
        qputenv("QT_QPA_PLATFORM", xvfb.running() ? "xcb" : "offscreen");                                              \
        qputenv("BRAMBIN_NO_X11_REASON", xvfb.problem().toUtf8());                                                     \
        App app(argc, argv);                                                                                           \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
#define BRAMBIN_X11_TEST_MAIN(TestClass) BRAMBIN_X11_APP_TEST_MAIN(QGuiApplication, TestClass)

// Why a test that needs X cannot run here (Qt not on X11, or a tool missing); empty when it can.
inline QString missingX11(std::initializer_list<const char*> tools = {})
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("no X server: ") + qEnvironmentVariable("BRAMBIN_NO_X11_REASON");
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
    }
    return {};
}

// Runs xdotool on the test's X server, as a person would act: keys go to the window the window manager made
// active. True when it exits 0.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// In a test function: skips unless Qt runs on X with openbox and xdotool at hand, then starts the window
// manager `session` (a WindowManagerSession) and fails when it never takes the screen.
#define BRAMBIN_START_WINDOW_MANAGER(session)                                                                          \
    do {                                                                                                               \
        if (const QString missing = missingX11({"openbox", "xdotool"}); !missing.isEmpty())                            \
            QSKIP(qPrintable(missing));                                                                                \
        QVERIFY((session).start());                                                                                    \
    } while (false)
