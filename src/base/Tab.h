#pragma once

#include <QString>
#include <optional>

// The front tab of a browser as a reader hands it to the store: an address that always begins with "http"
// and a title that is never empty (the address stands in when the browser gives none).
struct Tab
{
    QString url;
    QString title;

    // The checks every reader applies to what a browser answered: the address must begin with "http" (a
    // new-tab page, a local file or a settings page is never captured); line breaks in the title become
    // single spaces; an empty title falls back to the address. The address is kept exactly as read.
    static std::optional<Tab> make(const QString& address, const QString& title);

    friend bool operator==(const Tab&, const Tab&) = default;
};
