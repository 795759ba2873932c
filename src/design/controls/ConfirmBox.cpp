#include "design/controls/ConfirmBox.h"

#include "base/ShownText.h"

#include <QMessageBox>
#include <QPushButton>

bool ConfirmBox::ask(QWidget* window, const QString& question, const QString& message, const QString& action)
{
    QMessageBox box(window);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    // The texts name links and folders: no direction control in a name may reorder the question.
    box.setWindowTitle(ShownText::withoutControls(question));
    box.setText(ShownText::withoutControls(question));
    box.setInformativeText(ShownText::withoutControls(message));
    QPushButton* confirm = box.addButton(action, QMessageBox::DestructiveRole);
    // Not the default, and not the first to take the focus either.
    confirm->setAutoDefault(false);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    cancel->setFocus();
    box.exec();
    return box.clickedButton() == confirm;
}
