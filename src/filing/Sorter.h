#pragma once

#include "base/Tab.h"
#include "filing/LanguageModel.h"
#include "store/FolderSettings.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Decides which of the user's folders a saved link belongs in, with the on-device language model when it
// can be used and by keywords of the host otherwise, and writes a one-sentence summary on the way. No
// state of its own: every decision is a function of its tab, its context and the services it is given.
//
// The asynchronous functions call their handler exactly once, later, on the calling thread; the filing
// dispatch in the store awaits them one link at a time.
class Sorter
{
public:
    Sorter() = delete;

    // The fifteen page kinds the model chooses from when it describes a page.
    static const QStringList pageKinds;
    static inline const QString newFolder = QStringLiteral("New folder");

    // The input of one decision, built by the store for one link.
    struct Context
    {
        QStringList folders;                 // the choices, in the order the model sees them
        QMap<QString, QString> notes;        // folder -> description (may be empty)
        QMap<QString, QStringList> examples; // folder -> titles of a few links already in it
        QStringList siteHistory;             // folders the user moved links of this site into
        bool allowNew = false;               // a new folder may be proposed
        QStringList avoid;                   // names a new folder must not take
        QStringList sameSite;                // folders holding other links of this site, fullest first
    };

    struct Result
    {
        enum class Kind
        {
            Existing,
            New,
            None
        };
        Kind kind = Kind::None;
        QString name; // empty for None

        static Result existing(const QString& name) { return {Kind::Existing, name}; }
        static Result created(const QString& name) { return {Kind::New, name}; }
        static Result none() { return {}; }
        friend bool operator==(const Result&, const Result&) = default;
    };

    // What an answer rests on. Only the model's own choice is reason to take a link out of a folder the user
    // chose; the keyword rule and the last resorts are guesses for links waiting in Inbox.
    enum class Basis
    {
        KeywordRule, // the model was not used, or failed
        LastResort,  // the model named no folder: the same site's folder, the page's category as a new one, none
        ModelChoice  // the model's answer names the folder
    };

    struct Answer
    {
        Result result;
        std::optional<QString> summary; // cleaned; absent when the model was not used or failed
        Basis basis = Basis::KeywordRule;
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    // Downloads a page and hands back its plain-text digest, or nothing.
    using PageFetch = std::function<void(const QString& url, std::function<void(std::optional<QString>)> done)>;

    // What a decision may use of the outside world. A missing model counts as unavailable; a missing
    // fetch as a page that could not be read.
    struct Services
    {
        LanguageModel* model = nullptr;
        PageFetch fetchPage;
    };

    // The decision for one link. Never fails: every failure ends in the keyword rule's folder, without a
    // summary. `aiSorting` is the user's switch for filing by the model.
    static void folder(const Tab& tab, const Context& context, const Services& services, bool aiSorting,
                       std::function<void(Answer)> done);

    // A summary on its own, for links saved while filing by the model is not fully on.
    static void summary(const Tab& tab, const Services& services, std::function<void(std::optional<QString>)> done);
    // The same, with why none came when none did (the model's error, or an answer that is no summary).
    static void summaryOrWhy(const Tab& tab, const Services& services,
                             std::function<void(std::optional<QString> summary, QString failure)> done);

    // Asks the model whether the page belongs in `folder`. Every error reaches the caller.
    static void fits(const QString& summary, const QString& subject, const QString& folder,
                     const std::optional<QString>& note, LanguageModel& model,
                     std::function<void(ModelReply<bool>)> done);

    static bool canSummarise(const LanguageModel* model) { return model && model->isAvailable(); }

    // Trimmed, 12 to 280 characters; nothing when shorter.
    static std::optional<QString> cleanSummary(const QString& text);

    // The first folder of `candidates` that is the same word as `name` in singular or plural, spelled as in
    // the list; nothing for a blank name.
    static std::optional<QString> related(const QString& name, const QStringList& candidates);
    // The comparable forms of a name: lower case, "and" as "&", with the plural endings taken off.
    static QSet<QString> forms(const QString& name);

    // The model's category made into an acceptable new folder name: one to three words of letters, numbers,
    // spaces, "&" and "-", at most 24 characters, not reserved or avoided; an existing folder of that name
    // in any case answers its own spelling. Nothing when refused.
    static std::optional<QString> cleanNewName(const QString& raw, const Context& context);

    // The keyword rule on the host as written: "Dev", "Video", "Design", "Shopping", "AI" or "Other".
    static QString fallback(const Tab& tab);

    // One line per folder: its name, its description and the titles already in it.
    static QString folderList(const Context& context);
};
