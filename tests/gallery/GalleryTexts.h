#pragma once

#include <QStringList>

class QWidget;

// Every text a page shows or hands on: what its widgets paint, and the texts, tool tips, accessible names and
// descriptions, placeholders, window titles, actions and menus of the page and all its widgets, hidden ones
// included (a hidden row is another state of the same screen). The page is painted at its current size.
QStringList galleryTexts(QWidget& page);
