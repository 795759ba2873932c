/*
 * Holds the fields of a feedback form, turns them into a JSON message and hands that message to a
 * FeedbackSender, emitting stateChanged as errors and results come in. A review carries its
 * rating, quote, name and publishing choice. Any other kind carries a title, a body, the details
 * switched on, the screenshots as base64 and an optional reply address. send() builds the message
 * first and ignores further calls until finish() records the sender's outcome as a thank-you, a
 * queued note or an error. collectDetails() gathers the application, system, machine, link-source,
 * AI-sorting and shortcut lines that a report can include.
 */
#include "feedback/FeedbackForm.h"

#include "base/Defaults.h"
#include "base/Graphemes.h"
#include "base/Prefs.h"
#include "capture/CaptureController.h"
#include "feedback/AppInfo.h"
#include "feedback/SystemFacts.h"
#include "store/LinkStore.h"
#include "store/SavedLink.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// The sources line lists four at most; any beyond that, in sorted order, are dropped.
constexpr qsizetype kMostSources = 4;

QString appLine()
{
    return QStringLiteral("Brambin ") + AppInfo::version();
}

// Spaces and tabs only: a line break typed into the address stays, as it was entered.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces and tabs count as blanks here.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The browsers and import sources the links came from: each once, agents left out, in code-point order
// (upper case first), at most four.
QString sourcesLine(const QList<SavedLink>& links)
{
    QStringList sources;
    for (const SavedLink& link : links) {
        // A link is skipped when it has no source, when its source is "AI assistant" or when that
        // source is already listed.
        if (link.source && *link.source != QLatin1String("AI assistant") && !sources.contains(*link.source))
            sources.append(*link.source);
    }
    // QString's operator< compares UTF-16 units; that is code-point order except beyond the BMP, where
    // surrogates sort below U+E000. Compare the code points themselves.
    std::sort(sources.begin(), sources.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    // The cut is made after sorting, so the four kept are the first four in code-point order.
    return sources.mid(0, kMostSources).join(QStringLiteral(", "));
}

} // namespace

FeedbackForm::FeedbackForm(FeedbackSender& sender, QObject* parent) : QObject(parent), m_sender(sender) {}

bool FeedbackForm::willPublish() const
{
    // Publishing needs the publish flag and a rating of zero or less, or four and up. For example,
    // 3 stars never publishes, even with the flag set.
    return fields.publish && (fields.rating <= 0 || fields.rating >= 4);
}

void FeedbackForm::chooseStars(int stars)
{
    fields.rating = stars;
    // A rating that lowRating counts as low always turns publishing off. Any other rating turns it
    // on only while the user has not set it by hand.
    if (lowRating(stars))
        fields.publish = false;
    else if (!fields.publishTouched)
        fields.publish = true;
}

void FeedbackForm::setPublishByHand(bool publish)
{
    fields.publish = publish;
    // After this, chooseStars() no longer turns publishing on for a high rating, though a low
    // rating still turns it off.
    fields.publishTouched = true;
}

QString FeedbackForm::setQuote(const QString& quote)
{
    // The quote is cut to kQuoteLimit user-perceived characters, and the kept text is returned so
    // the caller can show what remains.
    fields.quote = Graphemes::left(quote, kQuoteLimit);
    return fields.quote;
}

QString FeedbackForm::shortName(const QString& name)
{
    // Names are split only on spaces, not tabs. For example, "Ana María López" gives "Ana M.", and
    // a blank name gives the "First L." placeholder.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("First L.");
    if (words.size() == 1)
        return words.first();
    // The initial is one user-perceived character, so an accented initial keeps its accent.
    return words[0] + u' ' + Graphemes::left(words[1], 1) + u'.';
}

QString FeedbackForm::displayName(const QString& name, const QString& show)
{
    const QString trimmed = trimBlanks(name);
    // When show is "anon" or the trimmed name is empty, the generic name is used; "short" gives
    // the short form, and any other value shows the full trimmed name.
    if (show == QLatin1String("anon") || trimmed.isEmpty())
        return QStringLiteral("A Brambin user");
    if (show == QLatin1String("short"))
        return shortName(trimmed);
    return trimmed;
}

std::optional<QUuid> FeedbackForm::addShot(const std::optional<QByteArray>& jpeg)
{
    // The limit is checked before the capture result, so at the limit even a failed capture
    // reports the limit error. A missing JPEG below the limit returns nullopt without an error.
    if (fields.shots.size() >= kMostShots) {
        m_error = kShotLimitText;
        emit stateChanged();
        return std::nullopt;
    }
    if (!jpeg)
        return std::nullopt;
    Shot shot;
    shot.jpeg = *jpeg;
    fields.shots.append(shot);
    // The returned id is the one removeShot() matches against.
    return shot.id;
}

void FeedbackForm::captureUnavailable()
{
    m_error = kNoCaptureText;
    emit stateChanged();
}

void FeedbackForm::removeShot(const QUuid& id)
{
    // Every shot with this id is removed; an unknown id changes nothing.
    fields.shots.removeIf([&id](const Shot& shot) { return shot.id == id; });
}

// Kind, rating, quote, name and reply settings are kept; only the message-specific parts and the
// result are reset.
void FeedbackForm::startAnother(QList<Detail> details)
{
    fields.title.clear();
    fields.text.clear();
    fields.shots.clear();
    fields.details = std::move(details);
    m_sentMessage.reset();
    m_error.reset();
    emit stateChanged();
}

QString FeedbackForm::machineLine(const SystemFacts& facts)
{
    // Most desktops and laptops name their model; where the firmware says nothing (a virtual machine, a
    // self-built one) the distribution and the desktop say more than an empty name would.
    QStringList names;
    if (const QString model = facts.modelName(); !model.isEmpty()) {
        names << model;
    } else {
        for (const QString& name : {facts.distribution(), facts.desktop()})
            if (!name.isEmpty())
                names << name;
    }
    // The architecture always comes last. For example, with no model name the line reads "Fedora ·
    // GNOME · x86_64".
    names << facts.architecture();
    return names.join(QStringLiteral(" · "));
}

QList<FeedbackForm::Detail> FeedbackForm::collectDetails(const QList<SavedLink>& links, const QString& shortcut,
                                                         const Defaults& defaults, const SystemFacts& facts)
{
    QList<Detail> details;
    // The order is fixed: application, system, machine, sources (only when there are any), AI
    // sorting on or off, then the shortcut.
    details.append(Detail(appLine()));
    details.append(Detail(facts.systemName()));
    details.append(Detail(machineLine(facts)));
    const QString sources = sourcesLine(links);
    if (!sources.isEmpty())
        details.append(Detail(sources));
    details.append(Detail(QStringLiteral("AI sorting ") +
                          (Prefs::aiSorting(defaults) ? QStringLiteral("on") : QStringLiteral("off"))));
    details.append(Detail(QStringLiteral("Shortcut ") + shortcut));
    return details;
}

QList<FeedbackForm::Detail> FeedbackForm::collectDetails(const LinkStore& store, const CaptureController& capture,
                                                         const Defaults& defaults, const SystemFacts& facts)
{
    // This overload reads the links and the shortcut symbols from the live store and capture
    // controller.
    return collectDetails(store.links(), capture.shortcutSymbols(), defaults, facts);
}

QJsonObject FeedbackForm::message() const
{
    // Every message carries the kind and the application line; a review returns before details,
    // images and reply address are added.
    QJsonObject message{{"kind", rawValue(fields.kind)}, {"app", appLine()}};
    if (fields.kind == FeedbackKind::review) {
        message.insert("review", QJsonObject{
                                     {"rating", fields.rating},
                                     {"quote", fields.quote},
                                     {"name", fields.name},
                                     {"role", fields.role},
                                     {"show", fields.show},
                                     {"publish", willPublish()},
                                 });
        return message;
    }
    QJsonArray details;
    for (const Detail& detail : fields.details) {
        // Only details switched on are sent, each by its label.
        if (detail.on)
            details.append(detail.label);
    }
    QJsonArray images;
    for (const Shot& shot : fields.shots)
        images.append(QString::fromLatin1(shot.jpeg.toBase64()));
    message.insert("title", fields.title);
    message.insert("body", fields.text);
    message.insert("details", details);
    message.insert("images", images);
    // A reply address is sent only when useOther is set, with surrounding spaces and tabs removed.
    if (fields.useOther)
        message.insert("replyTo", trimBlanks(fields.otherEmail));
    return message;
}

void FeedbackForm::send()
{
    // A second send while one is in flight is ignored, so a message is never delivered twice at
    // once.
    if (m_sending)
        return;
    // Built whole before the delivery starts, so edits made while it runs change nothing that is sent.
    const QJsonObject built = message();
    m_error.reset();
    m_sending = true;
    emit stateChanged();
    m_sender.send(built, this, [this](FeedbackSender::Outcome outcome) { finish(outcome); });
}

void FeedbackForm::finish(const FeedbackSender::Outcome& outcome)
{
    // The sending flag is cleared before the outcome is recorded, so the next send is possible
    // once stateChanged reports the result.
    m_sending = false;
    switch (outcome.kind) {
    case FeedbackSender::Outcome::Kind::Sent:
        m_sentMessage = thanks();
        break;
    case FeedbackSender::Outcome::Kind::Failed:
        m_error = outcome.text;
        break;
    case FeedbackSender::Outcome::Kind::Queued:
        m_sentMessage = kQueuedText;
        break;
    }
    emit stateChanged();
}

// The thank-you of the kind the form shows when the answer arrives.
QString FeedbackForm::thanks() const
{
    switch (fields.kind) {
    case FeedbackKind::bug:
        return QStringLiteral("A person reads every report. You'll hear back within 2 business days.");
    case FeedbackKind::idea:
        return QStringLiteral("We keep a list and build what comes up most. We'll email you when it ships.");
    case FeedbackKind::review:
        if (willPublish())
            return QStringLiteral("We'll let you know if it goes up on ") + FeedbackSender::kMakerDomain +
                   QStringLiteral(".");
        return QStringLiteral("Your review came straight to us, and we'll write back to you.");
    }
    // Reached only for a kind value outside the listed enumerators, which gets an empty thank-you.
    return {};
}
