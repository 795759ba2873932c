/*
 * Opens a ConfirmSheet over a window, then blocks in a local event loop until the sheet finishes
 * or is destroyed, and returns whether it was accepted.
 */
#include "design/controls/ConfirmBox.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "design/Design.h"
#include "design/controls/ConfirmSheet.h"
#include "motion/Motion.h"

#include <QEventLoop>
#include <QPointer>

namespace {

// The controls' clock and motion switch: the design's, or motion on when no design is installed.
ControlKit kit()
{
    // These statics outlive every sheet, as ControlKit's references require; the plain Motion is
    // built over a Defaults that holds nothing.
    static SystemClock clock;
    static Defaults nothingStored;
    static Motion plain(nothingStored);
    const Design* design = Design::installed();
    return ControlKit{design ? design->motion() : plain, clock};
}

} // namespace

bool ConfirmBox::ask(QWidget* window, const QString& question, const QString& message, const QString& action,
                     bool destructive)
{
    QPointer<ConfirmSheet> sheet = new ConfirmSheet(question, message, action, kit(), window, destructive);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    bool confirmed = false;
    QEventLoop loop;
    // A finished sheet sets the answer; a sheet destroyed without finishing only quits the loop,
    // so confirmed stays false.
    QObject::connect(sheet, &Sheet::finished, &loop, [&](int result) {
        confirmed = result == Sheet::Accepted;
        loop.quit();
    });
    QObject::connect(sheet, &QObject::destroyed, &loop, &QEventLoop::quit);
    sheet->open();
    // The loop runs only while the sheet still exists and is open, since otherwise no signal may
    // ever come to end it.
    if (sheet && sheet->isOpen())
        loop.exec(QEventLoop::DialogExec);
    return confirmed;
}
