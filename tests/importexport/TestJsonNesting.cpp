/*
 * Tests JsonNesting::capped with a table. Each row gives the input bytes, a depth cap, and either
 * the expected output or a null QByteArray meaning the input is refused. capped() checks that
 * refusal matches the row, then the exact bytes, and then that QJsonDocument parses the result
 * with no error.
 */
#include "importexport/JsonNesting.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Fixtures are written with apostrophes for quotes, to stay readable without escapes.
QByteArray json(const char* text)
{
    // In a fixture, \\' becomes \", an escaped quote inside a text.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class TestJsonNesting : public QObject
{
    Q_OBJECT
private slots:
    // Objects and arrays past the depth are replaced by null and the rest is kept byte for byte; bytes that
    // are no JSON document are refused also where they lie past the depth, and whatever is accepted reads
    // with the general parser.
    void capped_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<QByteArray>("expected"); // null: refused

        // A default QByteArray is null, while an empty literal is not; capped() compares refusal
        // against isNull().
        const QByteArray refused;
        QTest::newRow("shallow kept") << json(" {'a': [1, {'b': 2}]} ") << 3 << json(" {'a': [1, {'b': 2}]} ");
        // The object is depth 1 and the array under 'a' is depth 2, so {'b': [2]} at depth 3
        // becomes null while 'c' is kept.
        QTest::newRow("deep cut") << json("{'a': [1, {'b': [2]}], 'c': 'x'}") << 2
                                  << json("{'a': [1, null], 'c': 'x'}");
        QTest::newRow("each deep part cut")
            << QByteArray("[[[1]], [[2]], 3]") << 2 << QByteArray("[[null], [null], 3]");
        QTest::newRow("brackets and quotes inside cut texts")
            << json("[[[']}\\'[', {'k\\u005d': '}'}]], 1]") << 2 << QByteArray("[[null], 1]");
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBF[[1]]") << 1 << QByteArray("\xEF\xBB\xBF[null]");
        QTest::newRow("forms the general parser accepts")
            << QByteArray("{\"a\": \"\\q\t\", \"b\": [.5, -0.0e+5, true, false, null, {}, []]}") << 3
            << QByteArray("{\"a\": \"\\q\t\", \"b\": [.5, -0.0e+5, true, false, null, {}, []]}");
        // A cap of 3 turns 100000 levels into three arrays around a null.
        QTest::newRow("100000 levels") << QByteArray(100000, '[') + QByteArray(100000, ']') << 3
                                       << QByteArray("[[[null]]]");

        // Each refused row puts its error past the cap, inside the part that would be cut.
        QTest::newRow("cut short deep") << QByteArray("[[[[1]]") << 2 << refused;
        QTest::newRow("brackets crossed deep") << QByteArray("[[[1}]]") << 2 << refused;
        QTest::newRow("missing comma deep") << QByteArray("[[[1 2]]]") << 2 << refused;
        QTest::newRow("trailing comma deep") << QByteArray("[[[1,]]]") << 2 << refused;
        QTest::newRow("misspelt literal deep") << QByteArray("[[[nul]]]") << 2 << refused;
        QTest::newRow("bad escape deep") << json("[[['\\u12G4']]]") << 2 << refused;
        QTest::newRow("text never closed deep") << json("[[['abc]]]") << 2 << refused;
        QTest::newRow("member without colon deep") << json("[[{'a' 1}]]") << 1 << refused;
        QTest::newRow("bare value at the top") << json("'text'") << 2 << refused;
        QTest::newRow("garbage after the document") << QByteArray("[[1]] x") << 1 << refused;
        // The explicit length keeps the zero byte, which a plain C string would end at.
        QTest::newRow("zero byte after a number") << QByteArray("[[1\0]]", 6) << 1 << refused;
        QTest::newRow("empty") << QByteArray() << 2 << refused;
    }
    void capped()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, maxDepth);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> result = JsonNesting::capped(input, maxDepth);
        QCOMPARE(result.has_value(), !expected.isNull());
        if (!result)
            return;
        QCOMPARE(*result, expected);
        QJsonParseError error;
        QJsonDocument::fromJson(*result, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }
};

QTEST_GUILESS_MAIN(TestJsonNesting)
#include "TestJsonNesting.moc"
