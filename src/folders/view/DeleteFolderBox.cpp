#include "folders/view/DeleteFolderBox.h"

#include <QMessageBox>
#include <QPushButton>

bool DeleteFolderBox::ask(QWidget* window, const FolderTexts::DeleteQuestion& question)
{
    QMessageBox box(window);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(question.title);
    box.setText(question.title);
    box.setInformativeText(question.message);
    QPushButton* confirm = box.addButton(question.button, QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == confirm;
}
