#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Asks the user where to save a file. The application shows a modal save dialog; tests answer at once.
class SavePanel
{
public:
    struct Request
    {
        QString fileName;     // proposed, "Brambin links.csv"
        QString filterName;   // the one kind of file offered, "CSV"
        QStringList patterns; // its file-name patterns, "*.csv"
        QString suffix;       // added to a chosen name without one, "csv"
    };

    virtual ~SavePanel() = default;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<QString> choose(const Request& request) = 0;
};
