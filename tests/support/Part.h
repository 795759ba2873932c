#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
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

// The one top-level widget of type T, or null when there is none: how a test reaches a window that the code
// under test makes and owns. Two stop the test, as two parts of one name do.
template <typename T> T* topLevel()
{
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget)) {
            if (found)
                qFatal("more than one top-level %s", T::staticMetaObject.className());
            found = window;
        }
    }
    return found;
}
