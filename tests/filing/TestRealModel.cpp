#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "filing/Sorter.h"
#include "store/FolderSettings.h"
#include "support/TestDirs.h"

#include <QStandardPaths>
#include <QTest>

// Against a real model server, when one is installed here: Ollama on its usual address with a model pulled.
// Skipped everywhere else; what a real model answers is its own, so only the shape of the answers is checked.
class TestRealModel : public QObject
{
    Q_OBJECT

    TimerScheduler m_scheduler;
    TestDir m_dir;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<LoopbackHttp> m_http;
    std::unique_ptr<LocalModel> m_model;
    std::unique_ptr<LocalModelFinder> m_finder;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ollama")).isEmpty())
            QSKIP("ollama is not installed");
        m_defaults = std::make_unique<Defaults>(m_dir.file("defaults.json"));
        m_http = std::make_unique<LoopbackHttp>(m_scheduler);
        m_model = std::make_unique<LocalModel>(*m_http);
        m_finder = std::make_unique<LocalModelFinder>(*m_http, *m_model, *m_defaults, m_scheduler);
        m_finder->look();
        QVERIFY(QTest::qWaitFor([&] { return m_finder->looked(); }, 10'000));
        if (!m_model->isAvailable())
            QSKIP("no model server with a model runs on this computer");
    }

    // One filing decision: an offered folder, a new folder or none, with a summary of the page.
    void filing()
    {
        Sorter::Context context;
        context.folders = {"Dev", "Design", "Video", "Shopping", "Reading", "Other"};
        for (const QString& folder : context.folders)
            context.notes.insert(folder, FolderSettings::builtInNotes.value(folder));
        context.allowNew = true;
        std::optional<Sorter::Answer> answer;
        Sorter::folder({"https://github.com/ollama/ollama", "Ollama: get up and running with large language models"},
                       context, {m_model.get(), {}}, true, [&](Sorter::Answer a) { answer = a; });
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 600'000));
        if (answer->result.kind == Sorter::Result::Kind::Existing)
            QVERIFY(context.folders.contains(answer->result.name));
        QVERIFY(answer->summary && !answer->summary->isEmpty());
    }

    // One summary on its own.
    void summary()
    {
        std::optional<std::optional<QString>> summary;
        Sorter::summary({"https://en.wikipedia.org/wiki/Kyoto", "Kyoto - Wikipedia"}, {m_model.get(), {}},
                        [&](std::optional<QString> s) { summary = s; });
        QVERIFY(QTest::qWaitFor([&] { return summary.has_value(); }, 600'000));
        QVERIFY(summary->has_value());
    }
};

QTEST_GUILESS_MAIN(TestRealModel)
#include "TestRealModel.moc"
