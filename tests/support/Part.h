#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <memory>

// The one descendant of `parent` of type T that carries the object name `name`: how a test reaches a widget's
// parts without getters made for it. A missing or doubled name stops the test with both names in the message
// rather than with a null pointer or with whichever of the twins came first.
template <typename T> T* part(const QObject& parent, const QString& name)
{
    const QList<T*> found = parent.findChildren<T*>(name);
    if (found.size() != 1)
        qFatal("%lld parts of type %s named \"%s\" under %s \"%s\", not one", qlonglong(found.size()),
               T::staticMetaObject.className(), qPrintable(name), parent.metaObject()->className(),
               qPrintable(parent.objectName()));
    return found.front();
}

template <typename T> T* part(const QObject* parent, const QString& name)
{
    if (!parent)
        qFatal("no parent to find \"%s\" under", qPrintable(name));
    return part<T>(*parent, name);
}

template <typename T, typename Parent> T* part(const std::unique_ptr<Parent>& parent, const QString& name)
{
    return part<T>(parent.get(), name);
}

// The one of `candidates` that `wanted` accepts, or null when none does; two stop the test, named as `what`.
template <typename T, typename Wanted> T* onlyOne(const QList<T*>& candidates, Wanted wanted, const char* what)
{
    T* found = nullptr;
    for (T* candidate : candidates) {
        if (!candidate || !wanted(candidate))
            continue;
        if (found)
            qFatal("more than one %s %s", what, T::staticMetaObject.className());
        found = candidate;
    }
    return found;
}

// The one top-level widget of type T, or null when there is none: how a test reaches a window that the code
// under test makes and owns. Two stop the test, as two parts of one name do.
template <typename T> T* topLevel()
{
    QList<T*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << qobject_cast<T*>(widget);
    return onlyOne(
        windows, [](T*) { return true; }, "top-level");
}

// The one sheet of type T open over `window` now, or null: how a test finds the sheet the code under test put up
// (one still leaving after its answer is not open). Two open stop the test.
template <typename T> T* openSheet(const QWidget& window)
{
    return onlyOne(
        window.findChildren<T*>(), [](T* sheet) { return sheet->isOpen(); }, "open");
}

// The one child of `parent` of type T not hidden, or null: the one a widget shows now among those it keeps or has
// yet to delete. Two shown stop the test.
template <typename T> T* shownChild(const QWidget& parent)
{
    return onlyOne(
        parent.findChildren<T*>(Qt::FindDirectChildrenOnly), [](T* child) { return !child->isHidden(); }, "shown");
}
