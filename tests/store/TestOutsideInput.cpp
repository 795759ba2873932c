#include "store/OutsideInput.h"

#include <QTest>

using OutsideInput::Field;

class TestOutsideInput : public QObject
{
    Q_OBJECT
private slots:
    // A text taken in rather than refused is cut to the longest beginning within its field's limit, between
    // user-perceived characters: never inside a UTF-8 sequence, a surrogate pair or a cluster, and the same text
    // always gives the same cut. One that fits is kept whole.
    void fitted_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString title2k(2048, u'a');
        QTest::newRow("fits") << int(Field::Title) << title2k << title2k;
        QTest::newRow("one byte over") << int(Field::Title) << title2k + u'b' << title2k;
        // U+200F is three bytes: 682 of them are 2046 bytes, a 683rd would be 2049.
        QTest::newRow("bidi marks") << int(Field::Title) << QString(1999, u'\u200F') << QString(682, u'\u200F');
        const QString pair = QStringLiteral("\U0001F600"); // four bytes
        QTest::newRow("surrogate pairs") << int(Field::Title) << pair.repeated(600) << pair.repeated(512);
        const QString accented = QStringLiteral("e\u0301"); // three bytes, one character
        QTest::newRow("cluster at the limit")
            << int(Field::Title) << QString(2046, u'a') + accented + u'z' << QString(2046, u'a');
        QTest::newRow("folder in characters")
            << int(Field::Folder) << QString(199, u'\u00E9') + pair + u'x' << QString(199, u'\u00E9') + pair;
    }
    void fitted()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString cut = OutsideInput::fitted(Field(field), text);
        QCOMPARE(cut, expected);
        QVERIFY(OutsideInput::fits(Field(field), cut));
    }
};

QTEST_GUILESS_MAIN(TestOutsideInput)
#include "TestOutsideInput.moc"
