#pragma once

#include "folders/FolderTexts.h"

class QWidget;

// The sheet asking to delete folders over `window`: the question as plain text, the destructive button
// and Cancel (the default); the window waits for the answer.
namespace DeleteFolderBox {
// Answers whether the user chose the destructive button.
bool ask(QWidget* window, const FolderTexts::DeleteQuestion& question);
} // namespace DeleteFolderBox
