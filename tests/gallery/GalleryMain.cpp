#include "Gallery.h"
#include "GalleryAccess.h"
#include "GalleryTexts.h"
#include "base/Defaults.h"
#include "design/Design.h"
#include "design/Fonts.h"
#include "support/FakeAppearance.h"
#include "support/LinuxWording.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTextStream>
#include <QWidget>
#include <memory>

namespace {
Defaults* g_defaults = nullptr;
}

Defaults& galleryDefaults()
{
    return *g_defaults;
}

namespace {

// Every page's texts in every state it draws hold no word of another desktop: each offending text is named with
// its page, and the answer is 1 when there is any.
int checkTexts(const GalleryPages& pages)
{
    QTextStream err(stderr);
    int offending = 0;
    for (const GalleryPage& page : pages) {
        std::unique_ptr<QWidget> widget(page.make());
        widget->ensurePolished();
        widget->resize(widget->sizeHint());
        for (const QString& text : galleryTexts(*widget)) {
            const QStringList words = macOnlyWords(text);
            if (words.isEmpty())
                continue;
            err << page.name << ": \"" << text << "\" says " << words.join(QStringLiteral(", ")) << "\n";
            ++offending;
        }
        qDeleteAll(widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
    QTextStream(stdout) << "gallery: " << pages.size() << " pages read, " << offending << " texts of another desktop\n";
    return offending == 0 ? 0 : 1;
}

// Every shown page gives a screen reader a name for each control and each object that takes the focus: each one
// without is named with its page, and the answer is 1 when there is any.
int checkAccess(const GalleryPages& pages)
{
    QTextStream err(stderr);
    int unnamed = 0;
    for (const GalleryPage& page : pages) {
        std::unique_ptr<QWidget> widget(page.make());
        widget->resize(widget->sizeHint());
        widget->show();
        QApplication::processEvents();
        for (const QString& line : unnamedForReaders(*widget)) {
            err << page.name << ":" << line << "\n";
            ++unnamed;
        }
        widget->hide();
        qDeleteAll(widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
    QTextStream(stdout) << "gallery: " << pages.size() << " pages read, " << unnamed << " objects without a name\n";
    return unnamed == 0 ? 0 : 1;
}

} // namespace

// Renders every page of the gallery in the light and the dark appearance at twice the pixel density:
//   brambin_gallery <output folder>
// or reads every page's texts instead and fails on a word that names another desktop's place, product or keys:
//   brambin_gallery --texts
// or walks every shown page as a screen reader does and fails on a control or focusable object without a name:
//   brambin_gallery --access
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("gallery"));
    const bool texts = out == QLatin1String("--texts");
    const bool access = out == QLatin1String("--access");
    if (!texts && !access && !QDir().mkpath(out)) {
        QTextStream(stderr) << "gallery: cannot create " << out << "\n";
        return 1;
    }

    Fonts::registerDisplay();
    Defaults defaults;
    g_defaults = &defaults;
    FakeAppearance desktop;
    Design design(defaults, desktop);
    design.install();

    GalleryPages pages;
    addDesignPages(pages);
    addQtWidgetsPage(pages);
    addMotionPages(pages);
    addControlPages(pages);
    addToastPages(pages);
    addShellPages(pages);
    addPopoverPages(pages);
    addLinksPages(pages);
    addFolderPages(pages);
    addDetailsPages(pages);
    addLibraryPages(pages);
    addSheetPages(pages);
    addSidebarPages(pages);
    addImportPages(pages);
    addSettingsPages(pages);
    addDataAIPages(pages);
    addViewerPages(pages);
    addOnboardingPages(pages);
    addFeedbackPages(pages);
    if (texts) {
        design.apply(Theme::Appearance::Light);
        return checkTexts(pages);
    }
    if (access) {
        design.apply(Theme::Appearance::Light);
        return checkAccess(pages);
    }

    constexpr qreal kRatio = 2;
    int written = 0;
    for (const auto& [scheme, suffix] :
         {std::pair{Theme::Appearance::Light, "light"}, {Theme::Appearance::Dark, "dark"}}) {
        design.apply(scheme);
        for (const GalleryPage& page : pages) {
            std::unique_ptr<QWidget> widget(page.make());
            widget->ensurePolished();
            widget->resize(widget->sizeHint());
            QImage image(widget->size() * kRatio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(kRatio);
            image.fill(Qt::transparent);
            widget->render(&image);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(out, page.name, QLatin1String(suffix));
            if (!image.save(file)) {
                QTextStream(stderr) << "gallery: cannot write " << file << "\n";
                return 1;
            }
            ++written;
            // A page keeps the store and services its widgets use as members, which go before the base class
            // deletes the widgets: the widgets go first, while what they use on their way out is still there.
            qDeleteAll(widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        }
    }
    QTextStream(stdout) << "gallery: " << written << " pages in " << QDir(out).absolutePath() << "\n";
    return 0;
}
