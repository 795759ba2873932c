#include "FoldersFixture.h"
#include "design/Look.h"
#include "design/controls/DSButton.h"
#include "folders/view/FolderEditor.h"
#include "store/LinkStore.h"
#include "support/Part.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

// The colour swatches in the order the editor shows them.
QList<QAbstractButton*> swatches(const FolderEditor* editor)
{
    return editor->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^swatch:")));
}

// One editor over a store with a Dev and a Work folder; remembers what its callbacks received.
struct EditorFixture : FoldersFixture
{
    QWidget window;
    QPointer<FolderEditor> editor;
    QStringList saved;
    QStringList deleted;

    explicit EditorFixture(const std::optional<QString>& original, bool reduced = true)
        : FoldersFixture({link(QStringLiteral("Dev")), link(QStringLiteral("Work"))}, {}, reduced)
    {
        window.resize(900, 700);
        window.show();
        editor = new FolderEditor(*h.store, original,
                                  {[this](const QString& name) { saved.append(name); },
                                   [this](const QString& name) { deleted.append(name); }},
                                  *kit, nullptr, &window);
        editor->open();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }
};

} // namespace

class TestFolderEditor : public QObject
{
    Q_OBJECT
private slots:
    // The sheet is 380 wide, inside its window, starts with the focus in the name field, and shows Delete only for
    // an existing folder; the buttons read "Create folder" or "Save".
    void opensForNewAndEdit_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("hasDelete");
        QTest::newRow("new") << QString() << QStringLiteral("Create folder") << false;
        QTest::newRow("edit") << QStringLiteral("Dev") << QStringLiteral("Save") << true;
    }
    void opensForNewAndEdit()
    {
        QFETCH(QString, original);
        QFETCH(QString, primary);
        QFETCH(bool, hasDelete);
        EditorFixture f(original.isEmpty() ? std::nullopt : std::optional<QString>(original));
        QCOMPARE(f.editor->width(), 380);
        QCOMPARE(f.editor->window(), &f.window); // a sheet inside the window, not a window of its own
        QTRY_COMPARE(QApplication::focusWidget(), part<QLineEdit>(f.editor, "nameField"));
        QCOMPARE(part<QLineEdit>(f.editor, "nameField")->text(), original);
        QCOMPARE(part<DSButton>(f.editor, "primaryButton")->text(), primary);
        QCOMPARE(f.editor->findChild<QAbstractButton*>("deleteButton") != nullptr, hasDelete);
        if (hasDelete)
            QCOMPARE(part<QAbstractButton>(f.editor, "deleteButton")->toolTip(), QStringLiteral("Delete this folder"));
        QStringList helps;
        for (QAbstractButton* swatch : swatches(f.editor))
            helps.append(swatch->toolTip());
        QCOMPARE(helps, (QStringList{"Blue", "Lavender", "Rose", "Mint", "Peach", "Butter", "Slate"}));
    }

    // What the name field shows while typing: an empty or blank name dims and blocks Save silently (the preview
    // reads "Untitled"); a reserved or taken name blocks it with the store's message under a red field.
    void nameStates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<QString>("preview");
        QTest::newRow("blank") << QStringLiteral("   ") << false << false << QStringLiteral("Untitled");
        QTest::newRow("inbox") << QStringLiteral("inbox") << false << true << QStringLiteral("inbox");
        QTest::newRow("taken") << QStringLiteral("dev") << false << true << QStringLiteral("dev");
        QTest::newRow("free") << QStringLiteral(" Recipes ") << true << false << QStringLiteral("Recipes");
    }
    void nameStates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(bool, problem);
        QFETCH(QString, preview);
        EditorFixture f(std::nullopt);
        QTest::keyClicks(part<QLineEdit>(f.editor, "nameField"), typed);
        QCOMPARE(part<DSButton>(f.editor, "primaryButton")->isEnabled(), enabled);
        QCOMPARE(f.editor->problemShown(), problem);
        QCOMPARE(f.editor->previewName(), preview);

        // The border is the danger red exactly when a problem shows.
        const QImage image = renderOf(*f.editor);
        const QRectF frame = f.editor->nameFrame();
        const QColor border = image.pixelColor(QPoint(int(frame.center().x()), int(frame.top())));
        const Look look(f.editor);
        const QColor red = look(DS::danger);
        QCOMPARE(qAbs(border.red() - red.red()) < 40 && qAbs(border.green() - red.green()) < 40, problem);
        QTest::keyClick(part<QLineEdit>(f.editor, "nameField"), Qt::Key_Return);
        QCOMPARE(f.editor->isVisible(), !enabled); // Return does nothing while a problem stands
        QCOMPARE(f.saved.size(), enabled ? 1 : 0);
    }

    // Return saves: the store gets the folder, onSaved the trimmed name, and the sheet closes; Escape and
    // Cancel close without writing anything.
    void returnSavesEscapeCancels_data()
    {
        QTest::addColumn<int>("key"); // 0: the Cancel button
        QTest::addColumn<bool>("saves");
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("cancel") << 0 << false;
    }
    void returnSavesEscapeCancels()
    {
        QFETCH(int, key);
        QFETCH(bool, saves);
        EditorFixture f(std::nullopt);
        QTest::keyClicks(part<QLineEdit>(f.editor, "nameField"), QStringLiteral("  Recipes "));
        f.editor->findChild<QPlainTextEdit*>("noteField")->setPlainText(QStringLiteral("soups"));
        if (key)
            QTest::keyClick(part<QLineEdit>(f.editor, "nameField"), Qt::Key(key));
        else
            QTest::mouseClick(part<DSButton>(f.editor, "cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!f.editor);
        QCOMPARE(f.saved, saves ? QStringList{QStringLiteral("Recipes")} : QStringList{});
        QCOMPARE(f.h.store->folderNames().contains(QStringLiteral("Recipes")), saves);
        QCOMPARE(f.h.store->folderSettings().folderNotes().value(QStringLiteral("Recipes")),
                 saves ? QStringLiteral("soups") : QString());
        QCOMPARE(f.h.notice.shown.size(), saves ? 1 : 0);
        QVERIFY(f.deleted.isEmpty());
    }

    // A swatch picks the colour: the check moves to it alone and saving stores it.
    void swatchPicksColour()
    {
        EditorFixture f(QStringLiteral("Dev"));
        QAbstractButton* slate = swatches(f.editor).last();
        QTest::mouseClick(slate, Qt::LeftButton, {}, slate->rect().center());
        QCOMPARE(f.editor->draft().color(), FolderColor::Slate);
        for (QAbstractButton* swatch : swatches(f.editor))
            QCOMPARE(swatch->isChecked(), swatch == slate);
        // The corner of the swatch's square lies outside its circle.
        QTest::mouseClick(swatches(f.editor).first(), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(f.editor->draft().color(), FolderColor::Slate);
        f.editor->save();
        QCOMPARE(f.h.store->folderColors().color(QStringLiteral("Dev")), FolderColor::Slate);
        QCOMPARE(f.saved, QStringList{QStringLiteral("Dev")});
    }

    // With motion on, the preview's colours move to the chosen colour's over 0.15 s; reduced, they jump.
    void previewFadesToColour_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced") << true;
    }
    void previewFadesToColour()
    {
        QFETCH(bool, reduced);
        EditorFixture f(QStringLiteral("Dev"), reduced);
        const FolderPaint from = FolderPaints::paint(f.editor->draft().color());
        const FolderPaint to = FolderPaints::paint(FolderColor::Butter);
        QTest::mouseClick(swatches(f.editor).at(5), Qt::LeftButton, {}, swatches(f.editor).at(5)->rect().center());
        f.h.clock.advance(std::chrono::milliseconds(50));
        const quint32 mid = f.editor->shownPaint().back.light;
        QCOMPARE(mid == to.back.light, reduced);
        QCOMPARE(mid == from.back.light, false);
        f.h.clock.advance(std::chrono::milliseconds(150));
        QCOMPARE(f.editor->shownPaint().back, to.back);
        QCOMPARE(f.editor->shownPaint().front2, to.front2);
    }

    // Delete closes the sheet first and then hands the folder's name on; nothing is deleted here.
    void deleteClosesThenAsks()
    {
        EditorFixture f(QStringLiteral("Dev"));
        bool askedBeforeClose = true;
        QPointer<FolderEditor> editor = f.editor;
        QObject::connect(editor, &Sheet::finished, editor, [&] { askedBeforeClose = !f.deleted.isEmpty(); });
        QTest::mouseClick(part<QAbstractButton>(f.editor, "deleteButton"), Qt::LeftButton);
        QCOMPARE(f.deleted, QStringList{QStringLiteral("Dev")});
        QVERIFY(!askedBeforeClose);
        QTRY_VERIFY(!f.editor);
        QVERIFY(f.h.store->folderNames().contains(QStringLiteral("Dev")));
        QVERIFY(f.saved.isEmpty());
    }
};

QTEST_MAIN(TestFolderEditor)
#include "TestFolderEditor.moc"
