#pragma once

#include "folders/FolderTexts.h"

class QWidget;

// The desktop's message box asking to delete folders: the question as plain text, the destructive button
// and Cancel (the default), modal to `window`.
namespace DeleteFolderBox {
// Answers whether the user chose the destructive button.
bool ask(QWidget* window, const FolderTexts::DeleteQuestion& question);
} // namespace DeleteFolderBox
