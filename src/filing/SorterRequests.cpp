// The model requests of a filing decision and of a summary, and the decision's pipeline around them.
#include "base/HostText.h"
#include "filing/Sorter.h"

#include <QTimer>
#include <memory>

namespace {

// System instructions for the guided description in describe. The two retry instructions below
// serve describePlainly, which asks for the sentence and the category in two separate plain-text
// replies, because it has no schema.
const QString kDescribeInstructions = QStringLiteral(
    "You read a saved web page and describe it plainly. Base it on the page text, not on single words in the title.");
const QString kRetrySummaryInstructions = QStringLiteral("Describe this web page in one plain sentence.");
const QString kRetrySubjectInstructions = QStringLiteral("Reply with only a plural folder name of one or two words for "
                                                         "this web page's broad category, no punctuation.");
// Used by Sorter::fits, the second check run after the filing request has named a folder. The
// worked examples are there to keep a loose match from passing.
const QString kFitInstructions = QStringLiteral(
    "You check whether a saved web page belongs in a folder. Answer true only if the page's subject is within the "
    "folder's subject. A broader folder is fine (a laptop review fits Tech); a different subject is not (a recipe "
    "does not fit Apps, a car does not fit Shopping unless it is for sale).");
// askForFolder appends a "Folders:" heading and the output of Sorter::folderList after this text.
// The folder list therefore reaches the model as part of the instructions, not the prompt.
const QString kFilingInstructions = QStringLiteral(
    "You file a saved web page into one of the user's existing folders, using what the page is about (below), the "
    "folder descriptions and the links already in each folder. Choose the folder whose subject area the page belongs "
    "to, even when the folder is broader than the page. Match on subject, never on the website: a phone and a car "
    "listed on the same site belong in different folders. \"Other\" is only for pages with no clear subject. Answer "
    "\"None of these\" if the page's subject is not within any folder's subject.");
const QString kSummaryInstructions = QStringLiteral(
    "Describe this web page in one plain sentence: what it is and what it offers. Base it on the page text.");
// Field description of "subject". Steering the model toward short plural category names lets
// Sorter::related match the result against existing folder names without a further request.
const QString kSubjectDescription = QStringLiteral(
    "The broad category to file it under, as a plural folder name of one or two plain words, no punctuation. Name "
    "the category, not the details: any app or software is Apps, a personal site or portfolio is Portfolios, a film "
    "or show is Movies, a vehicle is Cars, a recipe is Recipes.");
// Offered as an extra choice next to the folders, so the model can decline. picked sends any
// choice that is not in Context::folders on to lastResort.
const QString kNoneOfThese = QStringLiteral("None of these");
// described compares the model's "kind" with these strings using exact equality. They only have an
// effect when they are spelled exactly like entries of Sorter::pageKinds.
const QString kPortfolioKind = QStringLiteral("Personal site or portfolio");
const QString kMovieKind = QStringLiteral("Movie or TV show");

// Default-constructed generation options, passed to every request in this file.
GenerationOptions greedy()
{
    return {};
}

// A zero-delay single shot queues the work on the current thread's event loop. This lets early
// exits still call their handler after the starting call has returned, as the header promises.
void later(std::function<void()> work)
{
    QTimer::singleShot(0, std::move(work));
}

// With no fetch function, the handler runs at once, synchronously, with nothing, the same as a
// page that could not be read.
void fetchDigest(const Sorter::Services& services, const QString& url, std::function<void(std::optional<QString>)> done)
{
    if (!services.fetchPage) {
        done(std::nullopt);
        return;
    }
    services.fetchPage(url, std::move(done));
}

// The lines of `prompt` that a retry keeps: the title, the site and the page's meta description.
QString shortPrompt(const QString& prompt)
{
    // For example, "Title: T\nSite: s\nURL: u\n<digest>" becomes "Title: T\nSite: s". The URL line
    // is dropped. Digest lines are dropped too, unless one of them begins with one of the three
    // kept prefixes.
    QStringList kept;
    for (const QString& line : prompt.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("Title:")) || line.startsWith(QStringLiteral("Site:")) ||
            line.startsWith(QStringLiteral("Description:")))
            kept.append(line);
    }
    return kept.join(u'\n');
}

// The raw result of describing a page. The guided path fills kind from Sorter::pageKinds; the
// plain path always sets it to FolderSettings::kOther.
struct PageDescription
{
    QString summary; // the model's sentence as given
    QString kind;
    QString subject;
};
using DescriptionHandler = std::function<void(std::optional<PageDescription>)>;

// Two plain-text requests on the permissive model, used when the guided description failed.
void describePlainly(LanguageModel& model, const QString& pagePrompt, DescriptionHandler done)
{
    // Shortened once and reused for both requests, so the sentence and the category come from the
    // same reduced input.
    const QString prompt = shortPrompt(pagePrompt);
    model.respond({ModelSetup::GeneralPermissive, kRetrySummaryInstructions}, prompt, greedy(),
                  [&model, prompt, done = std::move(done)](ModelReply<QString> summary) mutable {
                      // If the first reply fails, the second request is never sent.
                      if (!summary.ok()) {
                          done(std::nullopt);
                          return;
                      }
                      // The first reply's sentence is captured by value, so it outlives this
                      // handler.
                      model.respond({ModelSetup::GeneralPermissive, kRetrySubjectInstructions}, prompt, greedy(),
                                    [sentence = *summary.value, done = std::move(done)](ModelReply<QString> subject) {
                                        if (!subject.ok())
                                            done(std::nullopt);
                                        else
                                            done(PageDescription{sentence, FolderSettings::kOther, *subject.value});
                                    });
                  });
}

// Builds the prompt from title, site, URL and optional digest, then asks for all three description
// fields in one schema-guided reply.
void describe(LanguageModel& model, const Tab& tab, const QString& host, const std::optional<QString>& digest,
              DescriptionHandler done)
{
    QStringList lines = {QStringLiteral("Title: ") + tab.title, QStringLiteral("Site: ") + host,
                         QStringLiteral("URL: ") + tab.url};
    if (digest)
        lines.append(*digest);
    const QString prompt = lines.join(u'\n');

    // "kind" is a closed choice over Sorter::pageKinds, while "summary" and "subject" are free
    // text.
    const auto schema = GenerationSchema::build(DynamicSchema::object(
        QStringLiteral("Page"), {},
        {
            {QStringLiteral("summary"), QStringLiteral("One sentence: what this page is and what it offers"),
             DynamicSchema::text()},
            {QStringLiteral("kind"), QStringLiteral("What kind of page it is"),
             DynamicSchema::choice(QStringLiteral("Kind"), {}, Sorter::pageKinds)},
            {QStringLiteral("subject"), kSubjectDescription, DynamicSchema::text()},
        }));
    // A schema that cannot be built still ends in a handler call, but a deferred one, so the
    // caller never sees its handler run during describe.
    if (!schema) {
        later([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // The `true` asks for the schema to be included in the prompt.
    model.respond({ModelSetup::Default, kDescribeInstructions}, prompt, *schema, true, greedy(),
                  [&model, prompt, done = std::move(done)](ModelReply<GeneratedContent> reply) mutable {
                      if (reply.ok()) {
                          const auto summary = reply.value->text(QStringLiteral("summary"));
                          const auto kind = reply.value->text(QStringLiteral("kind"));
                          const auto subject = reply.value->text(QStringLiteral("subject"));
                          // All three fields must be present. A reply that fails, or that lacks
                          // any field, falls through to describePlainly with the full prompt,
                          // which that function shortens.
                          if (summary && kind && subject) {
                              done(PageDescription{*summary, *kind, *subject});
                              return;
                          }
                      }
                      describePlainly(model, prompt, std::move(done));
                  });
}

// One decision in flight. Held by the callbacks of its requests; gone when the last one has run.
class Decision : public std::enable_shared_from_this<Decision>
{
public:
    // Copies the tab, context and services, so the decision does not depend on the caller's
    // objects once started. The model itself is still reached through the copied pointer.
    Decision(const Tab& tab, const Sorter::Context& context, const Sorter::Services& services,
             std::function<void(Sorter::Answer)> done)
        : m_tab(tab), m_context(context), m_services(services), m_done(std::move(done))
    {}

    // The keyword folder with no summary. Basis is left at its default, KeywordRule.
    void giveFallback() { m_done({Sorter::Result::existing(Sorter::fallback(m_tab)), std::nullopt}); }

    // Must only be called on an instance owned by a shared_ptr, since it uses shared_from_this.
    // The host key is computed first, because both the description prompt and the filing prompt
    // use it.
    void start()
    {
        m_host = HostText::siteKey(m_tab.url);
        // The model pointer is dereferenced without a check. Sorter::folder only calls start after
        // canSummarise has confirmed a model.
        fetchDigest(m_services, m_tab.url, [self = shared_from_this()](std::optional<QString> digest) {
            describe(*self->m_services.model, self->m_tab, self->m_host, digest,
                     [self](std::optional<PageDescription> description) { self->described(description); });
        });
    }

private:
    void described(const std::optional<PageDescription>& description)
    {
        // Both description paths failed, so the decision ends in the keyword rule without a
        // summary.
        if (!description) {
            giveFallback();
            return;
        }
        m_sentence = description->summary;
        m_kind = description->kind;
        m_subject = description->subject;
        // The page kind can override the model's own category. For example, kind "Movie or TV
        // show" with subject "Documentaries" files under "Movies".
        if (description->kind == kPortfolioKind)
            m_subject = QStringLiteral("Portfolios");
        else if (description->kind == kMovieKind)
            m_subject = QStringLiteral("Movies");
        // The cleaned summary goes into the Answer. The raw sentence stays in m_sentence for the
        // filing and fit prompts.
        m_summary = Sorter::cleanSummary(m_sentence);

        // Portfolios are filed without asking the model again: first into a matching existing
        // folder, then as a new folder if allowed and the name is accepted. Otherwise they
        // continue down the general path.
        if (m_kind == kPortfolioKind) {
            if (const auto folder = Sorter::related(QStringLiteral("Portfolios"), m_context.folders)) {
                answer(Sorter::Result::existing(*folder));
                return;
            }
            if (m_context.allowNew) {
                if (const auto name = Sorter::cleanNewName(QStringLiteral("Portfolios"), m_context)) {
                    answer(Sorter::Result::created(*name));
                    return;
                }
            }
        }

        // A category that names an existing folder settles the decision with no filing request.
        // For example, subject "Recipe" with a folder "Recipes" answers "Recipes". A match on
        // "Other" is ignored and the model is asked instead.
        const auto related = Sorter::related(m_subject, m_context.folders);
        if (related && *related != FolderSettings::kOther) {
            answer(Sorter::Result::existing(*related));
            return;
        }
        // The proposed new folder is worked out here, but it is only used if lastResort is
        // reached.
        if (m_context.allowNew)
            m_candidate = Sorter::cleanNewName(m_subject, m_context);
        askForFolder();
    }

    void askForFolder()
    {
        const QString instructions =
            kFilingInstructions + QStringLiteral("\n\nFolders:\n") + Sorter::folderList(m_context);
        QStringList lines = {
            QStringLiteral("Page: ") + m_tab.title + QStringLiteral(" (") + m_host + u')',
            QStringLiteral("Summary: ") + m_sentence,
            QStringLiteral("Kind: ") + m_kind,
            QStringLiteral("Category: ") + m_subject,
        };
        // Site history is added only when there is some, so the model is not told about an empty
        // list.
        if (!m_context.siteHistory.isEmpty()) {
            lines.append(QStringLiteral("The user has moved links from ") + m_host + QStringLiteral(" into: ") +
                         m_context.siteHistory.join(QStringLiteral(", ")) + u'.');
        }
        // The choice is built fresh from this context's folders, so the model can only return one
        // of them or "None of these".
        const auto schema = GenerationSchema::build(DynamicSchema::object(
            QStringLiteral("Filing"), {},
            {{QStringLiteral("folder"), QStringLiteral("The related existing folder, or None of these"),
              DynamicSchema::choice(QStringLiteral("Folder"), {}, m_context.folders + QStringList{kNoneOfThese})}}));
        if (!schema) {
            later([self = shared_from_this()] { self->giveFallback(); });
            return;
        }
        m_services.model->respond({ModelSetup::Default, instructions}, lines.join(u'\n'), *schema, true, greedy(),
                                  [self = shared_from_this()](ModelReply<GeneratedContent> reply) {
                                      // A failed request or a missing field ends in the keyword
                                      // rule, not in lastResort. A reply with no field gives no
                                      // evidence either way.
                                      const auto pick =
                                          reply.ok() ? reply.value->text(QStringLiteral("folder")) : std::nullopt;
                                      if (!pick)
                                          self->giveFallback();
                                      else
                                          self->picked(*pick);
                                  });
    }

    void picked(const QString& pick)
    {
        // "None of these", any name outside the folder list, and "Other" all go to the last
        // resorts instead of the fit check.
        if (!m_context.folders.contains(pick) || pick == FolderSettings::kOther) {
            lastResort();
            return;
        }
        // A note is passed whenever the folder has an entry, even an empty one. Only a folder with
        // no entry gets no note.
        const auto note = m_context.notes.contains(pick) ? std::optional(m_context.notes.value(pick)) : std::nullopt;
        // The model's pick must survive a second yes/no check. An error gives the keyword rule,
        // and "no" gives the last resorts.
        Sorter::fits(m_sentence, m_subject, pick, note, *m_services.model,
                     [self = shared_from_this(), pick](ModelReply<bool> fits) {
                         if (!fits.ok())
                             self->giveFallback();
                         else if (*fits.value)
                             self->answer(Sorter::Result::existing(pick));
                         else
                             self->lastResort();
                     });
    }

    void lastResort()
    {
        // The order is: the fullest folder already holding this site's links, then the proposed
        // new folder, then no folder. Each is marked as a last resort.
        if (!m_context.sameSite.isEmpty())
            answer(Sorter::Result::existing(m_context.sameSite.first()), Sorter::Basis::LastResort);
        else if (m_candidate)
            answer(Sorter::Result::created(*m_candidate), Sorter::Basis::LastResort);
        else
            answer(Sorter::Result::none(), Sorter::Basis::LastResort);
    }

    // Every outcome except the keyword rule carries the cleaned summary, which may itself be
    // absent.
    void answer(const Sorter::Result& result, Sorter::Basis basis = Sorter::Basis::ModelChoice)
    {
        m_done({result, m_summary, basis});
    }

private:
    Tab m_tab;
    Sorter::Context m_context;
    Sorter::Services m_services;
    std::function<void(Sorter::Answer)> m_done;
    QString m_host;
    QString m_sentence;
    QString m_kind;
    QString m_subject;
    std::optional<QString> m_summary;
    // Set only when Context::allowNew is true and cleanNewName accepted the category.
    std::optional<QString> m_candidate;
};

// What a summary request comes to: the cleaned summary, or why there is none.
void finishSummary(const ModelReply<QString>& reply,
                   const std::function<void(std::optional<QString> summary, QString failure)>& done)
{
    if (!reply.ok()) {
        done(std::nullopt, reply.error);
        return;
    }
    // An answer that cleanSummary rejects is reported as too short, with the model's reply
    // otherwise discarded.
    const std::optional<QString> summary = Sorter::cleanSummary(*reply.value);
    done(summary, summary ? QString() : QStringLiteral("The model's answer was too short to be a summary."));
}

} // namespace

void Sorter::folder(const Tab& tab, const Context& context, const Services& services, bool aiSorting,
                    std::function<void(Answer)> done)
{
    // The decision is created even when it will only fall back, so that the fallback is delivered
    // through the same object and also deferred.
    auto decision = std::make_shared<Decision>(tab, context, services, std::move(done));
    // The switch is off, no model answers, or there are no folders to choose from: in each case
    // the keyword rule applies without any request.
    if (!aiSorting || !canSummarise(services.model) || context.folders.isEmpty()) {
        later([decision] { decision->giveFallback(); });
        return;
    }
    decision->start();
}

void Sorter::fits(const QString& summary, const QString& subject, const QString& folder,
                  const std::optional<QString>& note, LanguageModel& model, std::function<void(ModelReply<bool>)> done)
{
    // For example: "Folder: Tech (Gadgets and reviews)\nPage: <sentence>\nPage category: Laptops".
    QString prompt = QStringLiteral("Folder: ") + folder;
    if (note)
        prompt += QStringLiteral(" (") + *note + u')';
    prompt += QStringLiteral("\nPage: ") + summary + QStringLiteral("\nPage category: ") + subject;

    const auto schema = GenerationSchema::build(
        DynamicSchema::object(QStringLiteral("Fit"), {},
                              {{QStringLiteral("belongs"), QStringLiteral("Does the page belong in this folder?"),
                                DynamicSchema::boolean()}}));
    // Reported as a failed reply, deferred, so callers handle it like any model error.
    if (!schema) {
        later([done = std::move(done)] { done(ModelReply<bool>::failure(QStringLiteral("Unusable schema."))); });
        return;
    }
    model.respond({ModelSetup::Default, kFitInstructions}, prompt, *schema, true, greedy(),
                  [done = std::move(done)](ModelReply<GeneratedContent> reply) {
                      if (!reply.ok()) {
                          done(ModelReply<bool>::failure(reply.error));
                          return;
                      }
                      // A reply without a Boolean "belongs" field is turned into a failure rather
                      // than read as false.
                      const auto belongs = reply.value->boolean(QStringLiteral("belongs"));
                      if (!belongs)
                          done(ModelReply<bool>::failure(QStringLiteral("The answer has no Boolean \"belongs\".")));
                      else
                          done(ModelReply<bool>::answer(*belongs));
                  });
}

void Sorter::summary(const Tab& tab, const Services& services, std::function<void(std::optional<QString>)> done)
{
    // The failure text is dropped; only the summary, or its absence, reaches the caller.
    summaryOrWhy(tab, services, [done = std::move(done)](std::optional<QString> summary, QString) { done(summary); });
}

void Sorter::summaryOrWhy(const Tab& tab, const Services& services,
                          std::function<void(std::optional<QString> summary, QString failure)> done)
{
    // Deferred, so the handler runs after summaryOrWhy returns even on this early exit.
    if (!canSummarise(services.model)) {
        later([done = std::move(done)] { done(std::nullopt, QStringLiteral("No language model answers.")); });
        return;
    }
    // Kept as a raw pointer across both requests, so the model must outlive the whole exchange.
    LanguageModel* model = services.model;
    const QString host = HostText::siteKey(tab.url);
    // The tab and host are captured by value, because the fetch may complete after the caller's
    // tab is gone.
    fetchDigest(services, tab.url, [model, tab, host, done = std::move(done)](std::optional<QString> digest) mutable {
        QStringList lines = {QStringLiteral("Title: ") + tab.title, QStringLiteral("Site: ") + host};
        if (digest)
            lines.append(*digest);
        const QString prompt = lines.join(u'\n');
        // Unlike describe, this prompt carries no URL line.
        model->respond({ModelSetup::Default, kSummaryInstructions}, prompt, greedy(),
                       [model, prompt, done = std::move(done)](ModelReply<QString> reply) mutable {
                           if (reply.ok()) {
                               finishSummary(reply, done);
                               return;
                           }
                           // One retry on the permissive setup with the shortened prompt. Whatever
                           // it returns, success or error, is final.
                           model->respond(
                               {ModelSetup::GeneralPermissive, kSummaryInstructions}, shortPrompt(prompt), greedy(),
                               [done = std::move(done)](ModelReply<QString> retry) { finishSummary(retry, done); });
                       });
    });
}
