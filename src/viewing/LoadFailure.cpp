/*
 * Turns an engine error domain and code into one sentence for the failure panel, or into nothing.
 * describe() first drops the cases that show no panel, then gives the certificate sentence, then
 * looks the code up in the table, and otherwise falls back to a general sentence. timedOut() and
 * crashed() return fixed text.
 */
#include "viewing/LoadFailure.h"

#include <array>

namespace {

struct Sentence
{
    int code;
    const char* text;
};

// The engine's network error codes and what they mean to a reader.
constexpr std::array kSentences{
    Sentence{-7, "The request timed out."},
    Sentence{-118, "The request timed out."},
    Sentence{-105, "A server with the specified hostname could not be found."},
    Sentence{-137, "A server with the specified hostname could not be found."},
    Sentence{-106, "The Internet connection appears to be offline."},
    Sentence{-21, "The Internet connection appears to be offline."},
    Sentence{-102, "Could not connect to the server."},
    Sentence{-104, "Could not connect to the server."},
    Sentence{-109, "Could not connect to the server."},
    Sentence{-100, "The network connection was lost."},
    Sentence{-101, "The network connection was lost."},
    Sentence{-324, "The network connection was lost."},
    Sentence{-310, "There were too many redirects."},
    Sentence{-300, "The address isn't valid."},
    Sentence{-301, "This kind of address can't be shown."},
    Sentence{-302, "This kind of address can't be shown."},
    Sentence{-20, "The page was blocked."},
    Sentence{-27, "The page was blocked."},
    Sentence{-130, "Could not connect to the proxy server."},
    Sentence{-111, "Could not connect to the proxy server."},
};

// describe() answers this code with nothing, just as it does for the None and HttpStatus domains.
constexpr int kAborted = -3;

} // namespace

std::optional<QString> LoadFailure::describe(Domain domain, int code)
{
    // The site's own error page (a 404 with its own text) shows as the site sent it.
    if (domain == Domain::None || domain == Domain::HttpStatus || code == kAborted)
        return std::nullopt;
    // Every code from -200 down to -299 takes the certificate sentence whatever the domain: -201
    // does, while -300 falls through to the table and reads "The address isn't valid."
    if (domain == Domain::Certificate || (code <= -200 && code > -300))
        return QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");
    // A linear scan where the first match wins. A code missing from the table, such as -1, gets
    // the general sentence below.
    for (const Sentence& sentence : kSentences) {
        if (sentence.code == code)
            return QString::fromLatin1(sentence.text);
    }
    return QStringLiteral("The page couldn't be loaded.");
}

QString LoadFailure::timedOut()
{
    return QStringLiteral("The request timed out.");
}

QString LoadFailure::crashed()
{
    return QStringLiteral("This page stopped working.");
}
