/*
 * Runs Sorter's filing and summary decisions against a ScriptedModel, which replays queued answers
 * in order and records every request, and a page fetcher that logs each address and hands back a
 * fixed digest. Each test queues its answers (answerContent, answerText, fail) first, then calls
 * decide or summarise, which spin the event loop until the callback arrives. It then compares the
 * answer and checks the recorded requests' instructions, prompts and schemas word for word. init
 * builds a fresh model and digest before every test function and every data row, and cleanup
 * deletes the model, so queued answers and recorded requests never carry over between them.
 */
#include "filing/Sorter.h"
#include "support/ScriptedModel.h"
#include "support/Settle.h"

#include <QTest>

namespace {

// Expected instructions of the first, description request; QCOMPARE needs exact equality, so any
// change to the wording in Sorter has to be copied here.
const QString kDescribe = QStringLiteral(
    "You read a saved web page and describe it plainly. Base it on the page text, not on single words in the title.");
// The filing request's instructions are this text, then a blank line and the folder list (see
// filingAndFitRequests).
const QString kFiling = QStringLiteral(
    "You file a saved web page into one of the user's existing folders, using what the page is about (below), the "
    "folder descriptions and the links already in each folder. Choose the folder whose subject area the page belongs "
    "to, even when the folder is broader than the page. Match on subject, never on the website: a phone and a car "
    "listed on the same site belong in different folders. \"Other\" is only for pages with no clear subject. Answer "
    "\"None of these\" if the page's subject is not within any folder's subject.");
// Expected instructions of the fit test that checks a picked folder.
const QString kFit = QStringLiteral(
    "You check whether a saved web page belongs in a folder. Answer true only if the page's subject is within the "
    "folder's subject. A broader folder is fine (a laptop review fits Tech); a different subject is not (a recipe "
    "does not fit Apps, a car does not fit Shopping unless it is for sale).");
// Both summary attempts use these instructions, on the default model and on the permissive retry.
const QString kSummary = QStringLiteral(
    "Describe this web page in one plain sentence: what it is and what it offers. Base it on the page text.");
// Default summary in scripted descriptions; tests expect it back unchanged, so it has to stay long
// enough to survive cleanSummary's 12-character floor.
const QString kSentence = QStringLiteral("A site that sells vintage cameras and lenses.");

// The three keys answer the description schema's three properties; a test can replace the summary
// to exercise trimming or the length floor.
QVariantMap description(const QString& kind, const QString& subject, const QString& summary = kSentence)
{
    return {{"summary", summary}, {"kind", kind}, {"subject", subject}};
}

// Notes come from the built-in folder settings, so the folder descriptions in expected prompts
// match what the app would send.
Sorter::Context context(const QStringList& folders, bool allowNew = true)
{
    Sorter::Context c;
    c.folders = folders;
    c.allowNew = allowNew;
    for (const QString& folder : folders)
        c.notes.insert(folder, FolderSettings::builtInNotes.value(folder));
    return c;
}

} // namespace

// Holds the scripted model and the fake fetcher that every test shares; both are reset in init.
class TestSorter : public QObject
{
    Q_OBJECT

    ScriptedModel* m_model = nullptr;
    // Each address the fetcher was asked for, so a test can prove whether the page was read at
    // all.
    QStringList m_fetched;
    // What the fetcher returns; reset to nullopt to model a page that could not be read.
    std::optional<QString> m_digest;

    // The fetcher calls done at once, inside Sorter's call, so any deferral seen in decide comes
    // from Sorter itself.
    Sorter::Services services()
    {
        return {m_model, [this](const QString& url, std::function<void(std::optional<QString>)> done) {
                    m_fetched.append(url);
                    done(m_digest);
                }};
    }

    // Runs one filing decision to completion and returns its answer, or a default Answer if none
    // arrives.
    Sorter::Answer decide(const Tab& tab, const Sorter::Context& c, bool aiSorting = true)
    {
        std::optional<Sorter::Answer> answer;
        Sorter::folder(tab, c, services(), aiSorting, [&answer](Sorter::Answer a) { answer = a; });
        // QVERIFY returns from the enclosing function, and decide returns a value, so each check
        // sits in an immediately invoked lambda; a failure is still recorded and decide carries on
        // to return.
        [&] { QVERIFY(!answer); }(); // never answered from inside the call
        [&] { QVERIFY(processUntil([&] { return answer.has_value(); })); }();
        // On a timeout the default Answer is returned, so the caller's QCOMPARE fails too instead
        // of reading an empty optional.
        return answer.value_or(Sorter::Answer{});
    }

    // Unlike decide, a flag marks completion, because the callback may deliver nullopt, which the
    // summary alone could not tell apart from no call yet.
    std::optional<QString> summarise(const Tab& tab)
    {
        bool finished = false;
        std::optional<QString> summary;
        Sorter::summary(tab, services(), [&](std::optional<QString> s) {
            finished = true;
            summary = s;
        });
        [&] { QVERIFY(processUntil([&] { return finished; })); }();
        return summary;
    }

    // The host has "www" in the middle; the expected prompts show "shop.cameras.example", so the
    // Site line drops that label while the URL line keeps the full address.
    const Tab kCameraTab{QStringLiteral("https://www.shop.www.cameras.example/item/7"),
                         QStringLiteral("Leica M6 for sale")};

private slots:
    void init()
    {
        // Parented to the test object, but cleanup deletes it explicitly so each test function
        // starts with an empty queue.
        m_model = new ScriptedModel(this);
        m_fetched.clear();
        // These three lines are appended to the full description prompt; the short retry prompts
        // keep only the Description line.
        m_digest = QStringLiteral("Description: Vintage cameras\nSite name: Cameras\nText: lots of cameras here");
    }
    void cleanup() { delete m_model; }

    // Without the model (switched off, unavailable, or no folders offered) the keyword rule decides alone,
    // with no summary, no page fetch and no request.
    void keywordRuleWithoutModel_data()
    {
        QTest::addColumn<bool>("aiSorting");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // "capitals" shows that the keyword rule matches the host case-sensitively: GitHub.com
        // falls through to Other.
        QTest::newRow("ai sorting off") << false << true << FolderSettings::builtIns << "https://github.com/a"
                                        << "Dev";
        QTest::newRow("unavailable") << true << false << FolderSettings::builtIns << "https://www.youtube.com/x"
                                     << "Video";
        // With no folders offered the model is skipped even though it is available, and the answer
        // is Other.
        QTest::newRow("no folders") << true << true << QStringList{} << "https://example.com"
                                    << "Other";
        QTest::newRow("capitals") << false << true << FolderSettings::builtIns << "https://GitHub.com/a"
                                  << "Other";
    }
    void keywordRuleWithoutModel()
    {
        QFETCH(bool, aiSorting);
        QFETCH(bool, available);
        QFETCH(QStringList, folders);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        m_model->available = available;
        const Sorter::Answer answer = decide({url, "t"}, context(folders), aiSorting);
        // The Answer built here has no basis argument, and the keyword rule's answer has to equal
        // it with no summary.
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::existing(expected), std::nullopt}));
        QVERIFY(m_model->requests.isEmpty());
        QVERIFY(m_fetched.isEmpty());
    }

    // The description request carries the exact instructions, page prompt and schema; a subject that is a
    // plural of an offered folder files there at once with the cleaned summary and no filing request.
    void describedSubjectFindsRelatedFolder()
    {
        // The padded summary must come back trimmed; "Recipes" relates to the offered "Recipe" by
        // the plural rule.
        m_model->answerContent(description("Article or blog post", "Recipes", "  A soup recipe with leeks.  "));
        const Sorter::Answer answer = decide(kCameraTab, context({"Dev", "Recipe", "Other"}));
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::existing("Recipe"), "A soup recipe with leeks.",
                                         Sorter::Basis::ModelChoice}));
        QCOMPARE(m_fetched, QStringList{kCameraTab.url});
        // A single request proves that a related folder skips the filing request and the fit test.
        QCOMPARE(m_model->requests.size(), 1);

        const ScriptedModel::Request& request = m_model->requests.first();
        QCOMPARE(request.session.setup, ModelSetup::Default);
        QCOMPARE(request.session.instructions, kDescribe);
        // Title, Site and URL lines come first, then the fetched digest unchanged.
        QCOMPARE(request.prompt, QStringLiteral("Title: Leica M6 for sale\nSite: shop.cameras.example\n"
                                                "URL: https://www.shop.www.cameras.example/item/7\n"
                                                "Description: Vintage cameras\nSite name: Cameras\n"
                                                "Text: lots of cameras here"));
        // The schema is also written into the prompt, and sampling is greedy with no temperature
        // or token cap.
        QVERIFY(request.includeSchemaInPrompt);
        QCOMPARE(request.options.sampling, GenerationOptions::Sampling::Greedy);
        QVERIFY(!request.options.temperature && !request.options.maximumResponseTokens);
        const DynamicSchema& root = request.schema->root();
        QCOMPARE(root.name, QStringLiteral("Page"));
        QCOMPARE(root.properties.size(), size_t(3));
        QCOMPARE(root.properties[0].name, QStringLiteral("summary"));
        QCOMPARE(root.properties[0].description, QStringLiteral("One sentence: what this page is and what it offers"));
        QCOMPARE(root.properties[1].name, QStringLiteral("kind"));
        QCOMPARE(root.properties[1].schema.type, DynamicSchema::Type::Choice);
        QCOMPARE(root.properties[1].schema.choices, Sorter::pageKinds);
        // Pins the number of page kinds, so adding or removing one means updating this test.
        QCOMPARE(root.properties[1].schema.choices.size(), 15);
        QCOMPARE(root.properties[2].name, QStringLiteral("subject"));
        QVERIFY(root.properties[2].description.startsWith("The broad category to file it under, as a plural"));
        QVERIFY(root.properties[2].description.endsWith("a vehicle is Cars, a recipe is Recipes."));
        // All three properties are required, so a reply that lacks one cannot be read.
        for (const SchemaProperty& property : root.properties)
            QVERIFY(!property.isOptional);
    }

    // The filing request and the fit test carry their exact texts and schemas; a fitting pick is the answer.
    void filingAndFitRequests()
    {
        Sorter::Context c = context({"Dev", "Shopping", "Other"});
        // Examples show up in the folder list, and siteHistory becomes the prompt's last line.
        c.examples = {{"Shopping", {"Shoes", "Kettle"}}};
        c.siteHistory = {"Dev", "Shopping"};
        // "Cameras" relates to no offered folder, so a filing request and then a fit test follow;
        // the three answers are queued in the order the requests are sent.
        m_model->answerContent(description("Product for sale", "Cameras"));
        m_model->answerContent({{"folder", "Shopping"}});
        m_model->answerContent({{"belongs", true}});
        QCOMPARE(decide(kCameraTab, c),
                 (Sorter::Answer{Sorter::Result::existing("Shopping"), kSentence, Sorter::Basis::ModelChoice}));
        QCOMPARE(m_model->requests.size(), 3);

        const ScriptedModel::Request& filing = m_model->requests[1];
        // A folder line reads "- Name: note", with ". Already in it: " and its examples joined by
        // "; " when there are any.
        QCOMPARE(filing.session.instructions,
                 kFiling + "\n\nFolders:\n"
                           "- Dev: programming, code repositories, developer docs, APIs, tools for engineers\n"
                           "- Shopping: products to buy, stores, deals. Already in it: Shoes; Kettle\n"
                           "- Other: anything that clearly fits none of the other folders");
        // Page line shows the title with the shortened host in parentheses; the last line names
        // the siteHistory folders in order.
        QCOMPARE(filing.prompt, "Page: Leica M6 for sale (shop.cameras.example)\nSummary: " + kSentence +
                                    "\nKind: Product for sale\nCategory: Cameras\n"
                                    "The user has moved links from shop.cameras.example into: Dev, Shopping.");
        const DynamicSchema& root = filing.schema->root();
        QCOMPARE(root.name, QStringLiteral("Filing"));
        QCOMPARE(root.properties.size(), size_t(1));
        QCOMPARE(root.properties[0].name, QStringLiteral("folder"));
        QCOMPARE(root.properties[0].description, QStringLiteral("The related existing folder, or None of these"));
        QCOMPARE(root.properties[0].schema.name, QStringLiteral("Folder"));
        // Choices are the offered folders in order with "None of these" appended.
        QCOMPARE(root.properties[0].schema.choices, (QStringList{"Dev", "Shopping", "Other", "None of these"}));

        const ScriptedModel::Request& fit = m_model->requests[2];
        QCOMPARE(fit.session.instructions, kFit);
        // The fit prompt puts the picked folder's note in parentheses after its name.
        QCOMPARE(fit.prompt,
                 "Folder: Shopping (products to buy, stores, deals)\nPage: " + kSentence + "\nPage category: Cameras");
        QCOMPARE(fit.schema->root().name, QStringLiteral("Fit"));
        QCOMPARE(fit.schema->root().properties[0].name, QStringLiteral("belongs"));
        QCOMPARE(fit.schema->root().properties[0].description, QStringLiteral("Does the page belong in this folder?"));
        QCOMPARE(fit.schema->root().properties[0].schema.type, DynamicSchema::Type::Boolean);
    }

    // Every row of the decision after the description: kind rules, related folder, pick, fit test, last
    // resorts and failures, which all end in the keyword rule without a summary.
    void decisionTable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("allowNew");
        QTest::addColumn<QStringList>("sameSite");
        QTest::addColumn<QStringList>("avoid");
        QTest::addColumn<QString>("pick");     // "" no filing request, "!fail" throws, "!missing" no folder
        QTest::addColumn<QString>("fit");      // "" not asked, "true", "false", "!fail"
        QTest::addColumn<QString>("expected"); // "existing:X", "new:X", "none", "fallback"
        const QStringList builtIns = FolderSettings::builtIns;
        const QStringList empty;
        const QString article = "Article or blog post";
        const QString portfolio = "Personal site or portfolio";

        // Portfolio kind: an existing Portfolio folder is used at once, with no filing request;
        // otherwise a "Portfolios" folder is created when allowed.
        QTest::newRow("portfolio folder")
            << portfolio << "Designers" << QStringList{"Dev", "Portfolio"} << true << empty << empty << ""
            << ""
            << "existing:Portfolio";
        QTest::newRow("portfolio new") << portfolio << "Designers" << builtIns << true << empty << empty << ""
                                       << ""
                                       << "new:Portfolios";
        // When new folders are not allowed, the portfolio case falls back to a filing request, and
        // "None of these" with no same-site folder ends in none.
        QTest::newRow("portfolio no new")
            << portfolio << "Designers" << builtIns << false << empty << empty << "None of these"
            << ""
            << "none";
        // The kind, not the subject "Films", leads to the Movie folder without any filing request.
        QTest::newRow("movie subject") << "Movie or TV show"
                                       << "Films" << QStringList{"Dev", "Movie"} << true << empty << empty << ""
                                       << ""
                                       << "existing:Movie";
        // "Others" relates only to Other, which is not taken as a match, so the model is asked and
        // its pick checked.
        QTest::newRow("related only to Other asks")
            << article << "Others" << builtIns << false << empty << empty << "Reading"
            << "true"
            << "existing:Reading";
        // A lower-case subject still matches the folder directly, as related() ignores case.
        QTest::newRow("near-duplicate of a folder")
            << article << "recipes" << QStringList{"Dev", "Recipes"} << true << empty << empty << ""
            << ""
            << "existing:Recipes";
        // A failed fit test falls back to the first same-site folder, here Video ahead of Dev.
        QTest::newRow("no fit, same site")
            << article << "Cameras" << builtIns << true << QStringList{"Video", "Dev"} << empty << "Shopping"
            << "false"
            << "existing:Video";
        // With no same-site folder and new folders allowed, the subject becomes a new folder,
        // capitalised: "cameras" gives "Cameras".
        QTest::newRow("no fit, candidate") << article << "cameras" << builtIns << true << empty << empty << "Shopping"
                                           << "false"
                                           << "new:Cameras";
        // Same failed fit with new folders forbidden leaves no folder.
        QTest::newRow("no fit, nothing") << article << "Cameras" << builtIns << false << empty << empty << "Shopping"
                                         << "false"
                                         << "none";
        // A pick of Other is not fit-tested; the subject is proposed as a new folder instead.
        QTest::newRow("pick Other skips fit") << article << "Cameras" << builtIns << true << empty << empty << "Other"
                                              << ""
                                              << "new:Cameras";
        // "None of these" still takes the same-site folder; its basis is LastResort because a pick
        // was made and no fit test confirmed it.
        QTest::newRow("none of these") << article << "Cameras" << builtIns << false << QStringList{"News"} << empty
                                       << "None of these"
                                       << ""
                                       << "existing:News";
        // A pick outside the offered choices is ignored and no fit test is made.
        QTest::newRow("pick not offered") << article << "Cameras" << builtIns << false << empty << empty << "Photos"
                                          << ""
                                          << "none";
        // "Inbox" is refused as a new folder name (see cleanNewName), so nothing is filed.
        QTest::newRow("subject Inbox") << article << "Inbox" << builtIns << true << empty << empty << "None of these"
                                       << ""
                                       << "none";
        // Avoided names match regardless of case: "travel" blocks the subject "Travel".
        QTest::newRow("subject avoided") << article << "Travel" << builtIns << true << empty << QStringList{"travel"}
                                         << "None of these"
                                         << ""
                                         << "none";
        // Any failed request after the description ends in the keyword rule: the YouTube address
        // gives Video, and the summary is dropped.
        QTest::newRow("fit throws") << article << "Cameras" << builtIns << true << empty << empty << "Shopping"
                                    << "!fail"
                                    << "fallback";
        QTest::newRow("filing throws") << article << "Cameras" << builtIns << true << empty << empty << "!fail"
                                       << ""
                                       << "fallback";
        // A filing reply without the "folder" key counts as a failure, the same as a thrown
        // request.
        QTest::newRow("filing answer without folder")
            << article << "Cameras" << builtIns << true << empty << empty << "!missing"
            << ""
            << "fallback";
    }
    void decisionTable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, subject);
        QFETCH(QStringList, folders);
        QFETCH(bool, allowNew);
        QFETCH(QStringList, sameSite);
        QFETCH(QStringList, avoid);
        QFETCH(QString, pick);
        QFETCH(QString, fit);
        QFETCH(QString, expected);

        Sorter::Context c = context(folders, allowNew);
        c.sameSite = sameSite;
        c.avoid = avoid;
        // Queue order follows request order: description, then the pick if scripted, then the fit
        // answer.
        m_model->answerContent(description(kind, subject));
        if (pick == "!fail")
            m_model->fail();
        else if (pick == "!missing")
            m_model->answerContent({{"choice", "Dev"}});
        else if (!pick.isEmpty())
            m_model->answerContent({{"folder", pick}});
        if (fit == "!fail")
            m_model->fail();
        else if (!fit.isEmpty())
            m_model->answerContent({{"belongs", fit == "true"}});

        // A YouTube address, so every failure row expects the keyword rule's Video.
        const Tab tab{"https://www.youtube.com/watch", "A page"};
        const Sorter::Answer answer = decide(tab, c);
        // Only the model's own pick (confirmed by the fit test) or a folder its description names is its choice.
        Sorter::Answer wanted{Sorter::Result::none(), kSentence,
                              fit == "true" || pick.isEmpty() ? Sorter::Basis::ModelChoice : Sorter::Basis::LastResort};
        // The keyword rule's answer has no summary and the default basis, so wanted is replaced as
        // a whole, not just its result.
        if (expected == "fallback")
            wanted = {Sorter::Result::existing("Video"), std::nullopt};
        else if (expected.startsWith("existing:"))
            wanted.result = Sorter::Result::existing(expected.mid(9));
        else if (expected.startsWith("new:"))
            wanted.result = Sorter::Result::created(expected.mid(4));
        QCOMPARE(answer, wanted);
        QCOMPARE(m_model->queued(), 0); // every scripted request was made, and no other
        // One description request, plus one each for the filing pick and the fit test when they
        // are scripted.
        QCOMPARE(m_model->requests.size(), 1 + (pick.isEmpty() ? 0 : 1) + (fit.isEmpty() ? 0 : 1));
        // For the portfolio kind, the filing prompt's category is "Portfolios", not the model's
        // subject "Designers".
        if (kind == portfolioKind() && !pick.isEmpty())
            QVERIFY(m_model->requests[1].prompt.contains("\nCategory: Portfolios"));
    }

    // A guided description that cannot be read falls back to two plain requests on the permissive model,
    // shown only the title, site and description lines; the retry's kind is "Other".
    void plainRetryOfDescription()
    {
        // A number where the kind should be a choice of text makes the guided reply unreadable and
        // triggers the plain retry.
        m_model->answerContent({{"summary", kSentence}, {"kind", 3}, {"subject", "Cameras"}});
        m_model->answerText(kSentence);
        m_model->answerText("Cameras");
        m_model->answerContent({{"folder", "None of these"}});
        // Nothing relates to "Cameras", new folders are off and the pick is "None of these", so
        // the result is none as a last resort.
        const Sorter::Answer answer = decide(kCameraTab, context({"Dev", "Other"}, false));
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::none(), kSentence, Sorter::Basis::LastResort}));
        QCOMPARE(m_model->requests.size(), 4);
        // Plain retries get a short prompt without the URL, Site name and Text lines.
        const QString shortPrompt =
            "Title: Leica M6 for sale\nSite: shop.cameras.example\nDescription: Vintage cameras";
        QCOMPARE(m_model->requests[1].session.setup, ModelSetup::GeneralPermissive);
        QCOMPARE(m_model->requests[1].session.instructions, "Describe this web page in one plain sentence.");
        QCOMPARE(m_model->requests[1].prompt, shortPrompt);
        // Plain requests carry no schema; the answer is read as free text.
        QVERIFY(!m_model->requests[1].schema);
        QCOMPARE(m_model->requests[2].session.setup, ModelSetup::GeneralPermissive);
        QCOMPARE(m_model->requests[2].session.instructions,
                 "Reply with only a plural folder name of one or two words for this web page's broad category, "
                 "no punctuation.");
        QCOMPARE(m_model->requests[2].prompt, shortPrompt);
        // With no kind from the retry, the filing prompt says "Kind: Other" and uses the retried
        // category.
        QVERIFY(m_model->requests[3].prompt.contains("\nKind: Other\nCategory: Cameras"));
    }

    // When the first plain request fails too, the second is not sent and the keyword rule decides.
    void failedRetryFallsBack()
    {
        // The guided description fails, then the first plain request fails; the scripted queue
        // holds nothing for a third request.
        m_model->fail();
        m_model->fail();
        const Sorter::Answer answer = decide({"https://vimeo.com/1", "Clip"}, context(FolderSettings::builtIns));
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::existing("Video"), std::nullopt}));
        // Two requests: the second plain request is never sent after the first fails.
        QCOMPARE(m_model->requests.size(), 2);
    }

    // An address that does not parse, with no page to read, is described from its title alone; a sentence
    // too short to keep is still what the later requests are shown.
    void unparsableAddressAndShortSentence()
    {
        // With no digest, the description prompt stops after the URL line.
        m_digest.reset();
        m_model->answerContent(description("Other", "Notes", "Short one."));
        m_model->answerContent({{"folder", "Reading"}});
        m_model->answerContent({{"belongs", true}});
        // An address that does not parse leaves the Site line empty, and the Page line ends in "
        // ()".
        const Sorter::Answer answer = decide({"not a url", "My notes"}, context({"Reading"}));
        // "Short one." is 10 characters, under the 12-character floor, so the answer carries no
        // summary even though the later prompts use it.
        QCOMPARE(answer,
                 (Sorter::Answer{Sorter::Result::existing("Reading"), std::nullopt, Sorter::Basis::ModelChoice}));
        QCOMPARE(m_model->requests[0].prompt, QStringLiteral("Title: My notes\nSite: \nURL: not a url"));
        QVERIFY(m_model->requests[1].prompt.startsWith("Page: My notes ()\nSummary: Short one.\n"));
        QVERIFY(m_model->requests[2].prompt.contains("\nPage: Short one.\n"));
    }

    // The fit prompt names the folder alone without a description, and with " ()" for an empty one; an
    // answer without "belongs" is an error.
    void fitPromptAndMissingAnswer()
    {
        std::optional<ModelReply<bool>> reply;
        m_model->answerContent({{"belongs", false}});
        // A nullopt folder description leaves out the parentheses entirely.
        Sorter::fits("S.", "Cats", "Pets", std::nullopt, *m_model, [&](ModelReply<bool> r) { reply = r; });
        QVERIFY(processUntil([&] { return reply.has_value(); }));
        QCOMPARE(reply->value, std::optional<bool>(false));
        QCOMPARE(m_model->requests.last().prompt, QStringLiteral("Folder: Pets\nPage: S.\nPage category: Cats"));

        reply.reset();
        // A string where a boolean is expected makes the reply an error rather than a value.
        m_model->answerContent({{"belongs", "yes"}});
        // An empty description, unlike nullopt, still yields " ()" after the folder name.
        Sorter::fits("S.", "Cats", "Pets", QString(), *m_model, [&](ModelReply<bool> r) { reply = r; });
        QVERIFY(processUntil([&] { return reply.has_value(); }));
        QVERIFY(!reply->ok());
        QCOMPARE(m_model->requests.last().prompt, QStringLiteral("Folder: Pets ()\nPage: S.\nPage category: Cats"));
    }

    // A summary on its own: exact prompt without the address, one retry on the permissive model with the
    // short prompt, and nothing at all when the model is unavailable.
    void summaryOnItsOwn()
    {
        // The first, default attempt fails and the permissive retry answers; its text is trimmed
        // of spaces and the newline.
        m_model->fail();
        m_model->answerText("  A shop for vintage cameras.\n");
        QCOMPARE(summarise(kCameraTab), QStringLiteral("A shop for vintage cameras."));
        QCOMPARE(m_model->requests.size(), 2);
        QCOMPARE(m_model->requests[0].session.instructions, kSummary);
        QCOMPARE(m_model->requests[0].session.setup, ModelSetup::Default);
        QCOMPARE(m_model->requests[0].prompt, QStringLiteral("Title: Leica M6 for sale\nSite: shop.cameras.example\n"
                                                             "Description: Vintage cameras\nSite name: Cameras\n"
                                                             "Text: lots of cameras here"));
        QCOMPARE(m_model->requests[1].session.instructions, kSummary);
        QCOMPARE(m_model->requests[1].session.setup, ModelSetup::GeneralPermissive);
        // The retry uses the short prompt, without Site name and Text.
        QCOMPARE(m_model->requests[1].prompt,
                 QStringLiteral("Title: Leica M6 for sale\nSite: shop.cameras.example\nDescription: Vintage cameras"));

        m_model->requests.clear();
        // "Too short" is 9 characters, so it is refused, and because the request itself succeeded
        // there is no retry.
        m_model->answerText("Too short");
        QCOMPARE(summarise(kCameraTab), std::nullopt);
        QCOMPARE(m_model->requests.size(), 1); // a short answer is not retried

        m_model->requests.clear();
        m_fetched.clear();
        // With the model unavailable, the summary ends before any page fetch or request.
        m_model->available = false;
        QCOMPARE(summarise(kCameraTab), std::nullopt);
        QVERIFY(m_model->requests.isEmpty());
        QVERIFY(m_fetched.isEmpty());
    }

    // Only a well-formed schema is handed to a model.
    void schemaBuild()
    {
        // A schema is built only for an object with at least one property.
        QVERIFY(GenerationSchema::build(DynamicSchema::object("A", {}, {{"x", {}, DynamicSchema::boolean()}})));
        QVERIFY(!GenerationSchema::build(DynamicSchema::object("A", {}, {})));
        // Two properties with the same name are refused, whatever their types.
        QVERIFY(!GenerationSchema::build(
            DynamicSchema::object("A", {}, {{"x", {}, DynamicSchema::text()}, {"x", {}, DynamicSchema::boolean()}})));
        // A choice with an empty list is refused even as a nested property.
        QVERIFY(!GenerationSchema::build(
            DynamicSchema::object("A", {}, {{"x", {}, DynamicSchema::choice("C", {}, QStringList{})}})));
        // A nameless choice is refused as a root schema.
        QVERIFY(!GenerationSchema::build(DynamicSchema::choice("", {}, {"a"})));
    }

private:
    static QString portfolioKind() { return QStringLiteral("Personal site or portfolio"); }
};

QTEST_GUILESS_MAIN(TestSorter)
#include "TestSorter.moc"
