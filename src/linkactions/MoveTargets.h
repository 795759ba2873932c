#pragma once

#include <QStringList>

struct SavedLink;

// The folders a link can be moved to from its "Move to" menu: every one of `folderNames` (the store's, which
// never include Inbox) except the link's own, compared exactly, in the given order.
QStringList moveTargets(const QStringList& folderNames, const SavedLink& link);
