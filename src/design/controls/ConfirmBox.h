#pragma once

#include <QString>

class QWidget;

// Asks before something that cannot be undone, in a sheet over `window` (ConfirmSheet): the question as its
// title, the consequence under it, Cancel and the destructive button. Cancel is the default, so Return and
// Escape both leave everything as it was. The window waits for the answer; the caller gets it when it comes.
namespace ConfirmBox {
// Answers whether the user chose the action's button. Runs a local event loop until the sheet is answered
// (or the window goes, which answers no). An action that destroys nothing has its button in the accent.
bool ask(QWidget* window, const QString& question, const QString& message, const QString& action,
         bool destructive = true);
} // namespace ConfirmBox
