/*
 * Walks a page's accessibility tree from its root interface downward and collects one line for
 * each visible object a screen reader would meet without a name. The recursive walk carries the
 * path of named ancestors, asks needsName whether a nameless object matters, and lets describe
 * format the line. unnamedForReaders only starts the walk at depth zero with an empty path.
 */
#include "GalleryAccess.h"

#include <QAccessible>
#include <QWidget>

namespace {

// A focusable object always needs a name; otherwise only the listed control roles do, focusable or
// not.
bool needsName(const QAccessibleInterface& object)
{
    const QAccessible::State state = object.state();
    if (state.focusable)
        return true;
    switch (object.role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

QString describe(const QAccessibleInterface& object)
{
    const QObject* o = object.object();
    // The role's enum value in lower-case hexadecimal, with the prefix added on the next line.
    QString out = QString::number(int(object.role()), 16);
    out = QStringLiteral("role 0x") + out;
    if (o) {
        out += QStringLiteral(" ") + QLatin1String(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            out += QStringLiteral(" \"") + o->objectName() + QStringLiteral("\"");
    }
    const QString description = object.text(QAccessible::Description);
    if (!description.isEmpty())
        out += QStringLiteral(" described \"") + description + QStringLiteral("\"");
    return out;
}

void walk(QAccessibleInterface* object, const QString& path, QStringList& out, int depth)
{
    // An invisible object ends the walk for its whole subtree, and the depth cap of 64 stops a
    // runaway recursion.
    if (!object || depth > 64 || object->state().invisible)
        return;
    const QString name = object->text(QAccessible::Name).trimmed();
    if (name.isEmpty() && needsName(*object))
        out << path + QStringLiteral(" > ") + describe(*object);
    // Only named objects extend the path, cut to 30 characters, so a nameless container leaves the
    // path as it was.
    const QString here = name.isEmpty() ? path : path + QStringLiteral(" > ") + name.left(30);
    // At most 200 children of any one object are visited.
    const int count = std::min(object->childCount(), 200);
    for (int i = 0; i < count; ++i)
        walk(object->child(i), here, out, depth + 1);
}

} // namespace

QStringList unnamedForReaders(QWidget& page)
{
    QStringList out;
    walk(QAccessible::queryAccessibleInterface(&page), QString(), out, 0);
    return out;
}
