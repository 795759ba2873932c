#pragma once

#include "base/FeedbackKind.h"
#include "feedback/FeedbackSender.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class Defaults;
class CaptureController;
class LinkStore;
struct SavedLink;
class SystemFacts;

// The state of the feedback form without its widgets: what the user entered, the one JSON message built
// from it, and the sending state the window shows. Main thread only.
class FeedbackForm : public QObject
{
    Q_OBJECT
public:
    // One line about the environment offered with a bug report or an idea; sent unchanged while on.
    struct Detail
    {
        explicit Detail(QString text, bool sent = true) : label(std::move(text)), on(sent) {}
        QUuid id = QUuid::createUuid();
        QString label;
        bool on = true;
    };

    // An attached screenshot, already encoded for the message.
    struct Shot
    {
        QUuid id = QUuid::createUuid();
        QByteArray jpeg;
    };

    // What the user entered, with the starting values of a fresh form.
    struct Fields
    {
        FeedbackKind kind = FeedbackKind::bug;
        QString title;
        QString text;
        QList<Shot> shots;
        QList<Detail> details;
        QString otherEmail;
        bool useOther = false;
        int rating = 0; // stars; 0 is none chosen
        QString quote;
        QString name;
        QString role;
        QString show = QStringLiteral("full"); // "full", "short" or "anon"
        bool publish = true;
        bool publishTouched = false; // the user set the publish switch by hand at least once
    };

    static constexpr int kMostShots = 3;
    static constexpr qsizetype kQuoteLimit = 240; // user-perceived characters
    static inline const QString kShotLimitText = QStringLiteral("Up to 3 screenshots.");
    static inline const QString kNoCaptureText =
        QStringLiteral("No screenshot tool here: install gnome-screenshot, spectacle or scrot.");

    static inline const QString kQueuedText =
        QStringLiteral("You're offline, so it's saved in Brambin and will send by itself when you're back online.");

    explicit FeedbackForm(FeedbackSender& sender, QObject* parent = nullptr);

    Fields fields;

    // Ratings of 1 to 3 stay private whatever the switch says; no rating with the switch on may be published.
    bool willPublish() const;
    static bool lowRating(int rating) { return rating >= 1 && rating <= 3; }

    // Choosing n stars: a low rating clears the publish switch whatever the user did; a high one sets it again
    // unless the user set it by hand.
    void chooseStars(int stars);
    // The user ticking or unticking the publish switch.
    void setPublishByHand(bool publish);
    // The quote as typed, cut to its first kQuoteLimit user-perceived characters. Returns the stored quote.
    QString setQuote(const QString& quote);

    // A name's short form: the first word, then the second word's initial and a full stop ("Ada L."), words
    // split at spaces only; "First L." for a name without words.
    static QString shortName(const QString& name);
    // The name a review card shows for a way of showing it: "A Brambin user" for "anon" or an empty name.
    static QString displayName(const QString& name, const QString& show);

    // Attaches an encoded screenshot while fewer than three are attached; with three already, nothing is
    // added and the limit text becomes the error. No picture (nothing readable, or too large) with fewer than
    // three says nothing. Returns the new shot's id when one was added.
    std::optional<QUuid> addShot(const std::optional<QByteArray>& jpeg);
    void removeShot(const QUuid& id);
    // A capture found nothing that could capture the screen: kNoCaptureText becomes the error.
    void captureUnavailable();

    // "Send another" after a message went: an empty title, text and screenshot list, no error or done text,
    // and `details` afresh (every line on); the kind, the reply choice and the review keep their values.
    void startAnother(QList<Detail> details);

    // The environment lines, each on, in this order: the application, the system, the machine, the sources
    // of the links (only when there are any besides agents), the filing mode and the shortcut.
    // The machine: its model name, or else its distribution and desktop, then its architecture, " · " apart.
    static QString machineLine(const SystemFacts& facts);
    static QList<Detail> collectDetails(const QList<SavedLink>& links, const QString& shortcut,
                                        const Defaults& defaults, const SystemFacts& facts);
    static QList<Detail> collectDetails(const LinkStore& store, const CaptureController& capture,
                                        const Defaults& defaults, const SystemFacts& facts);

    // The message as it is sent now.
    QJsonObject message() const;

    // Builds the message and hands it to the sender; the answer ends the sending state with a thank-you or
    // offline text, or with the failure text while the form keeps everything entered. Does nothing while a
    // send is under way, so one press cannot send a message twice.
    void send();

    bool sending() const { return m_sending; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& sentMessage() const { return m_sentMessage; }

signals:
    // sending, error or sentMessage changed.
    void stateChanged();

private:
    void finish(const FeedbackSender::Outcome& outcome);
    QString thanks() const;

    FeedbackSender& m_sender;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::optional<QString> m_sentMessage;
};
