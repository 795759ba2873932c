#include "app/UnreadableFiles.h"

#include "base/SafeFile.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UnreadableFiles::File UnreadableFiles::library(const QString& keptAt)
{
    return {QStringLiteral("Brambin could not read your library"),
            QStringLiteral("links.json could not be read, so Brambin started with an empty library. ") +
                SafeFile::keptText(keptAt),
            keptAt};
}

UnreadableFiles::File UnreadableFiles::settings(const QString& keptAt)
{
    return {QStringLiteral("Brambin could not read its settings"),
            QStringLiteral("The settings file could not be read, so Brambin starts with its default settings, shows "
                           "setup again and gives agents a new access key. ") +
                SafeFile::keptText(keptAt),
            keptAt};
}

UnreadableFiles::File UnreadableFiles::libraryInUse(const DataFolderLock::Holder& holder, const QString& lockPath)
{
    const QFileInfo lock(lockPath);
    const QString folder = QDir::toNativeSeparators(lock.absolutePath());
    const QString process = QStringLiteral(" (process %1)").arg(holder.pid);
    QString who;
    if (holder.host.isEmpty())
        who = QStringLiteral("Another Brambin");
    else if (holder.here)
        who = QStringLiteral("Brambin in another session on this computer") + process;
    else
        who = QStringLiteral("Brambin on the computer \u201C%1\u201D").arg(holder.host) + process;
    QString text = QStringLiteral("%1 is using the library in %2. Quit Brambin there, then open it here again. This "
                                  "Brambin closes without changing the library.")
                       .arg(who, folder);
    // Only a holder on this computer is known to be gone when its process is.
    if (!holder.here)
        text += QStringLiteral(" If Brambin no longer runs there, delete \u201C%1\u201D in that folder first.")
                    .arg(lock.fileName());
    const QString title = holder.here ? QStringLiteral("Brambin is open in another session")
                                      : QStringLiteral("Brambin is open on another computer");
    return {title, text, lockPath};
}

UnreadableFiles::UnreadableFiles(const QList<File>& files, std::function<void(const QString& path)> show,
                                 const ControlKit& kit, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("unreadableFiles"));
    setWindowTitle(files.size() == 1 ? files.first().title : QStringLiteral("Brambin could not read its files"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DS::Space::page, DS::Space::margin, DS::Space::page, DS::Space::margin);
    layout->setSpacing(DS::Space::padding);
    for (qsizetype at = 0; at < files.size(); ++at) {
        const File& file = files.at(at);
        auto* title = new QLabel(file.title, this);
        title->setFont(Fonts::rounded(DS::Type::title2, QFont::Bold));
        layout->addWidget(title);
        auto* text = new QLabel(file.text, this);
        text->setObjectName(QStringLiteral("text%1").arg(at));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMinimumWidth(420);
        layout->addWidget(text);
        if (show) {
            auto* button = new DSButton(QStringLiteral("Show in File Manager"), QStringLiteral("folder-open-duotone"),
                                        false, false, kit, this);
            button->setObjectName(QStringLiteral("show%1").arg(at));
            connect(button, &QAbstractButton::clicked, this, [show, path = file.keptAt] { show(path); });
            auto* row = new QHBoxLayout;
            row->addWidget(button);
            row->addStretch(1);
            layout->addLayout(row);
        }
    }
    auto* ok = new DSButton(QStringLiteral("OK"), QString(), true, false, kit, this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    layout->addSpacing(DS::Space::controlGap);
    layout->addLayout(row);
}
