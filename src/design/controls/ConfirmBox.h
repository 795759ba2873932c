#pragma once

#include <QString>

class QWidget;

// The desktop's message box asking before something that cannot be undone: the question in the box's own
// text (not only in its title bar, which some desktops do not draw), the consequence under it, the destructive
// button and Cancel. Cancel is the default, so Return and Escape both leave everything as it was. Modal to
// `window`; every text is plain text, without the direction controls a name in it may hold.
namespace ConfirmBox {
// Answers whether the user chose the destructive button.
bool ask(QWidget* window, const QString& question, const QString& message, const QString& action);
} // namespace ConfirmBox
