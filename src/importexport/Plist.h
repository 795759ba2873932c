#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <plist/plist.h>

// A parsed property list (binary or XML) with typed look-ups in which a value of another type reads as
// absent, as the bookmark readers need. The tree is freed with the object.
class Plist
{
public:
    // Nothing when the bytes are not a property list.
    static std::optional<Plist> parse(const QByteArray& bytes);

    plist_t root() const { return m_root.get(); }

    static bool isDict(plist_t node) { return node && plist_get_node_type(node) == PLIST_DICT; }
    // The member `key` of a dictionary; null when `node` is no dictionary or has no such member.
    static plist_t member(plist_t node, const char* key);
    static std::optional<QString> text(plist_t node);
    static std::optional<double> number(plist_t node);
    static std::optional<QDateTime> date(plist_t node);
    // The elements of an array whose every element is a dictionary; nothing otherwise.
    static std::optional<QList<plist_t>> dictionaries(plist_t node);

private:
    struct Free
    {
        void operator()(void* node) const { plist_free(node); }
    };
    std::unique_ptr<void, Free> m_root;
};
