#pragma once

#include "viewer/ViewerModel.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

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
