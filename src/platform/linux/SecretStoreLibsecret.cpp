/*
 * Keeps one password per sync location in the desktop keyring through libsecret's blocking calls.
 * Each call runs on a pool thread, and offMainThread hands its result back on the main thread.
 * Both methods turn the location into UTF-8 on the calling thread, so the worker captures only
 * byte arrays. Items are matched by the schema below and its "location" attribute, so lookup finds
 * what store saved for the same location.
 */
#include "platform/linux/SecretStoreLibsecret.h"

#include <QCoreApplication>
#include <QThreadPool>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema* syncSchema()
{
    // A function-local static is built once, on first use from whichever thread calls, and its
    // address stays valid for every pool thread. The attribute list ends with the entry whose name
    // is null.
    static const SecretSchema schema = {"com.orvane.brambin.Sync",
                                        SECRET_SCHEMA_NONE,
                                        {{"location", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Runs `work` on a pool thread and hands its result to `then` on the main thread.
template <typename Result> void offMainThread(std::function<Result()> work, std::function<void(Result)> then)
{
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)] {
        Result result = work();
        // The functor is posted to the application object, which lives on the main thread, so
        // `then` runs there. An application object must exist when the work finishes.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [then, result] { then(result); });
    });
}

} // namespace

void SecretStoreLibsecret::lookup(const QString& location, std::function<void(std::optional<QString>)> answer)
{
    const QByteArray key = location.toUtf8();
    offMainThread<std::optional<QString>>(
        [key]() -> std::optional<QString> {
            GError* error = nullptr;
            gchar* secret =
                secret_password_lookup_sync(syncSchema(), nullptr, &error, "location", key.constData(), nullptr);
            // An error and a missing item both end as nullopt, so the caller cannot tell them
            // apart.
            if (error)
                g_error_free(error);
            if (!secret)
                return std::nullopt;
            QString password = QString::fromUtf8(secret);
            secret_password_free(secret);
            return password;
        },
        std::move(answer));
}

void SecretStoreLibsecret::store(const QString& location, const QString& password, std::function<void(bool)> answer)
{
    const QByteArray key = location.toUtf8();
    const QByteArray secret = password.toUtf8();
    offMainThread<bool>(
        [key, secret]() {
            GError* error = nullptr;
            // The label is only what the keyring shows; the location attribute alone tells items
            // apart.
            const QByteArray label = "Brambin sync: " + key;
            const gboolean ok =
                secret_password_store_sync(syncSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                           secret.constData(), nullptr, &error, "location", key.constData(), nullptr);
            if (error)
                g_error_free(error);
            // A refused store reports false, whether or not an error was set.
            return ok == TRUE;
        },
        std::move(answer));
}
