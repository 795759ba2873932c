/*
 * Passes the delete question's title, message and button text straight to the shared confirmation
 * box.
 */
#include "folders/view/DeleteFolderBox.h"

#include "design/controls/ConfirmBox.h"

bool DeleteFolderBox::ask(QWidget* window, const FolderTexts::DeleteQuestion& question)
{
    return ConfirmBox::ask(window, question.title, question.message, question.button);
}
