/*
 * Builds the errors the session reports: fixed code strings, decoders for GraphQL and REST error
 * bodies, and factories that turn an HTTP status, a GraphQL error list or a transport error into a
 * CorvantaError. Each error carries a code, a user-facing message and an optional status, field
 * messages and underlying error. fromStatus decodes the body leniently and chooses the case by
 * status first, then by the body's error text. graphQL takes its code, message and field messages
 * from the first error. isCancellation looks through these errors for a cancelled transfer.
 */
#include "CorvantaError.h"

#include "platform/Cancellation.h"

#include <QJsonArray>

namespace corvanta {

// These are the codes the factories below assign; fromStatus can also produce a code outside this
// set by upper-casing the body's "error" text.
const QString CorvantaError::Code::unauthenticated = QStringLiteral("UNAUTHENTICATED");
const QString CorvantaError::Code::forbidden = QStringLiteral("FORBIDDEN");
const QString CorvantaError::Code::notFound = QStringLiteral("NOT_FOUND");
const QString CorvantaError::Code::invalid = QStringLiteral("INVALID");
const QString CorvantaError::Code::rateLimited = QStringLiteral("RATE_LIMITED");
const QString CorvantaError::Code::conflict = QStringLiteral("CONFLICT");
const QString CorvantaError::Code::internal = QStringLiteral("INTERNAL");
const QString CorvantaError::Code::notSignedIn = QStringLiteral("NOT_SIGNED_IN");
const QString CorvantaError::Code::signInRejected = QStringLiteral("SIGN_IN_REJECTED");
const QString CorvantaError::Code::signInFailed = QStringLiteral("SIGN_IN_FAILED");
const QString CorvantaError::Code::http = QStringLiteral("HTTP");
const QString CorvantaError::Code::network = QStringLiteral("NETWORK");
const QString CorvantaError::Code::decoding = QStringLiteral("DECODING");
const QString CorvantaError::Code::graphQL = QStringLiteral("GRAPHQL");
const QString CorvantaError::Code::missingConfiguration = QStringLiteral("MISSING_CONFIGURATION");
const QString CorvantaError::Code::storage = QStringLiteral("STORAGE");
const QString CorvantaError::Code::updateRequired = QStringLiteral("UPDATE_REQUIRED");
const QString CorvantaError::Code::unsupportedAPIVersion = QStringLiteral("UNSUPPORTED_API_VERSION");

namespace {
// Shared by updateRequired and the unsupported API version case, and used when the server gives no
// message.
const QString outOfDate = QStringLiteral("This version of the app is out of date. Update it to keep going.");

QString statusMessage(int status) {
    return QStringLiteral("The server responded with status %1.").arg(status);
}
} // namespace

// ---- GraphQLError ----

std::optional<QString> GraphQLError::code() const {
    // Only a string "code" extension counts; a number or an object there gives none.
    if (!extensions) {
        return std::nullopt;
    }
    const auto it = extensions->find(QStringLiteral("code"));
    if (it == extensions->end() || it->second.kind() != GraphQLValue::Kind::String) {
        return std::nullopt;
    }
    return it->second.toString();
}

GraphQLError GraphQLError::fromJson(const json::Value &value) {
    const auto object = value.object();
    GraphQLError error;
    error.message = object.get<QString>(QStringLiteral("message"));
    // "path" and "extensions" stay absent when missing, so toJson writes back only what was read.
    if (const auto path = object.optional(QStringLiteral("path"))) {
        error.path = path->array().list<GraphQLValue>();
    }
    if (const auto extensions = object.optional(QStringLiteral("extensions"))) {
        const auto ext = extensions->object();
        GraphQLValue::Object out;
        // Each extension is converted key by key into a GraphQLValue object.
        for (const auto &key : ext.keys()) {
            out.emplace(key, GraphQLValue::fromJson(ext.at(key)));
        }
        error.extensions = std::move(out);
    }
    return error;
}

QJsonObject GraphQLError::toJson() const {
    QJsonObject object{{QStringLiteral("message"), message}};
    if (path) {
        QJsonArray array;
        for (const auto &item : *path) {
            array.append(item.toJson());
        }
        object.insert(QStringLiteral("path"), array);
    }
    if (extensions) {
        object.insert(QStringLiteral("extensions"), GraphQLValue(*extensions).toJson());
    }
    return object;
}

GraphQLErrors GraphQLErrors::fromJson(const json::Value &value) {
    const auto object = value.object();
    GraphQLErrors out;
    // A body without "errors" gives an empty list, not a failure.
    if (const auto errors = object.optional(QStringLiteral("errors"))) {
        out.errors = errors->array().list<GraphQLError>();
    }
    return out;
}

// ---- RESTErrorBody ----

std::optional<QString> RESTErrorBody::detailMessage() const {
    // A top-level "message" wins over "fault.message"; a fault without a message gives none.
    if (message) {
        return message;
    }
    if (fault) {
        return fault->message;
    }
    return std::nullopt;
}

RESTErrorBody RESTErrorBody::fromJson(const json::Value &value) {
    const auto object = value.object();
    RESTErrorBody body;
    body.error = object.getOptional<QString>(QStringLiteral("error"));
    body.message = object.getOptional<QString>(QStringLiteral("message"));
    body.reason = object.getOptional<QString>(QStringLiteral("reason"));
    if (const auto fault = object.optional(QStringLiteral("fault"))) {
        body.fault = Fault{fault->object().getOptional<QString>(QStringLiteral("message"))};
    }
    body.supported = object.getOptional<QStringList>(QStringLiteral("supported"));
    body.minimumSDKVersion = object.getOptional<QString>(QStringLiteral("minimum_sdk_version"));
    return body;
}

// ---- CorvantaError ----

CorvantaError::CorvantaError(QString code, QString message, std::optional<int> status,
                             std::map<QString, QStringList> fields, std::vector<GraphQLError> errors,
                             std::optional<platform::UrlError> underlying, std::optional<QString> minimumSDKVersion)
    : m_code(std::move(code)), m_message(std::move(message)), m_status(status), m_fields(std::move(fields)),
      m_errors(std::move(errors)), m_underlying(std::move(underlying)),
      m_minimumSDKVersion(std::move(minimumSDKVersion)), m_what(m_message.toStdString()) {}

// m_what is left out because the constructor derives it from the message.
bool CorvantaError::operator==(const CorvantaError &other) const {
    return m_code == other.m_code && m_message == other.m_message && m_status == other.m_status &&
           m_fields == other.m_fields && m_errors == other.m_errors && m_underlying == other.m_underlying &&
           m_minimumSDKVersion == other.m_minimumSDKVersion;
}

CorvantaError CorvantaError::notSignedIn() {
    // Each fixed error is built once, on first use, and returned by value.
    static const CorvantaError shared(Code::notSignedIn, QStringLiteral("You're not signed in."));
    return shared;
}

CorvantaError CorvantaError::unauthenticated() {
    static const CorvantaError shared(Code::unauthenticated,
                                      QStringLiteral("Your session has ended. Sign in again to continue."), 401);
    return shared;
}

CorvantaError CorvantaError::signInRejected() {
    static const CorvantaError shared(Code::signInRejected,
                                      QStringLiteral("Sign-in was refused. The login isn't valid for this app."), 401);
    return shared;
}

CorvantaError CorvantaError::forbidden() {
    static const CorvantaError shared(Code::forbidden, QStringLiteral("You don't have access to this."), 403);
    return shared;
}

CorvantaError CorvantaError::notFound() {
    static const CorvantaError shared(Code::notFound, QStringLiteral("That isn't available."), 404);
    return shared;
}

CorvantaError CorvantaError::missingConfiguration(const QString &detail) {
    return CorvantaError(Code::missingConfiguration, QStringLiteral("Corvanta isn't configured: ") + detail);
}

CorvantaError CorvantaError::decoding(const QString &detail) {
    return CorvantaError(Code::decoding, QStringLiteral("The server sent a response the app didn't understand. ") + detail);
}

CorvantaError CorvantaError::signInFailed(const std::optional<QString> &message) {
    return CorvantaError(Code::signInFailed, message.value_or(QStringLiteral("Sign-in failed.")), 400);
}

CorvantaError CorvantaError::storage(const QString &detail) {
    return CorvantaError(Code::storage, QStringLiteral("The session couldn't be saved on this device. ") + detail);
}

CorvantaError CorvantaError::network(const platform::UrlError &error) {
    // Keeps the transport error as the underlying error so that isCancellation can see its
    // cancelled state; no status is set.
    return CorvantaError(Code::network, error.description(), std::nullopt, {}, {}, error);
}

CorvantaError CorvantaError::updateRequired(const QString &minimumVersion, const std::optional<QString> &message) {
    // Uses status 426 and the given minimum version; the out-of-date text is used when no message
    // is given.
    return CorvantaError(Code::updateRequired, message.value_or(outOfDate), 426, {}, {}, std::nullopt, minimumVersion);
}

CorvantaError CorvantaError::http(int status, const std::optional<QString> &code, const std::optional<QString> &message) {
    // A server code replaces HTTP and a server message replaces the status sentence. For example,
    // status 418 with neither gives HTTP and "The server responded with status 418."
    return CorvantaError(code.value_or(Code::http), message.value_or(statusMessage(status)), status);
}

CorvantaError CorvantaError::graphQL(const std::vector<GraphQLError> &errors) {
    // An empty list still yields an error, with the generic GRAPHQL code.
    if (errors.empty()) {
        return CorvantaError(Code::graphQL, QStringLiteral("The request failed."));
    }
    const GraphQLError &first = errors.front();
    std::map<QString, QStringList> fields;
    if (first.extensions) {
        const auto it = first.extensions->find(QStringLiteral("fields"));
        // Field messages come from the first error's "fields" extension. A string becomes a
        // one-item list, an array keeps only its strings and any other kind is skipped, so
        // {"email": "taken", "name": ["short", 3]} gives email ["taken"] and name ["short"].
        if (it != first.extensions->end() && it->second.kind() == GraphQLValue::Kind::Object) {
            for (const auto &[name, value] : it->second.toObject()) {
                if (value.kind() == GraphQLValue::Kind::String) {
                    fields[name] = QStringList{value.toString()};
                } else if (value.kind() == GraphQLValue::Kind::Array) {
                    QStringList texts;
                    for (const auto &item : value.toArray()) {
                        if (item.kind() == GraphQLValue::Kind::String) {
                            texts.append(item.toString());
                        }
                    }
                    fields[name] = texts;
                }
            }
        }
    }
    // The whole list is kept, not just the first error whose code and message are used.
    return CorvantaError(first.code().value_or(Code::graphQL), first.message, std::nullopt, std::move(fields), errors);
}

CorvantaError CorvantaError::fromStatus(int status, const QByteArray &body) {
    std::optional<RESTErrorBody> parsed;
    // A body that does not decode as an error object is treated as empty, so the status alone
    // decides.
    try {
        parsed = json::decode<RESTErrorBody>(body);
    } catch (const json::DecodingError &) {
    }
    const RESTErrorBody none;
    const RESTErrorBody &b = parsed ? *parsed : none;
    const std::optional<QString> detail = b.detailMessage();

    // Checked before the switch so that the supported versions reach the message: supported ["3",
    // "4"] appends " (API versions served: 3, 4.)".
    if (status == 400 && b.error == QStringLiteral("unsupported_api_version")) {
        QString message = detail.value_or(outOfDate);
        if (b.supported && !b.supported->isEmpty()) {
            message += QStringLiteral(" (API versions served: ") + b.supported->join(QStringLiteral(", ")) +
                       QStringLiteral(".)");
        }
        return CorvantaError(Code::unsupportedAPIVersion, message, 400);
    }
    switch (status) {
    // 401 ignores the body entirely and always gives the fixed unauthenticated error.
    case 401: return unauthenticated();
    case 403: return detail ? CorvantaError(Code::forbidden, *detail, 403) : forbidden();
    case 404: return detail ? CorvantaError(Code::notFound, *detail, 404) : notFound();
    // A missing minimum version becomes an empty text.
    case 426: return updateRequired(b.minimumSDKVersion.value_or(QString()), detail);
    default: break;
    }
    QString code;
    // For the remaining statuses, the body's "error" text decides the code when present,
    // upper-cased, so "rate_limited" becomes RATE_LIMITED. Otherwise 400 and 422 give INVALID, 409
    // gives CONFLICT, 429 gives RATE_LIMITED, other statuses below 500 give HTTP, and 500 and
    // above give INTERNAL.
    if (b.error) {
        code = b.error->toUpper();
    } else if (status == 400 || status == 422) {
        code = Code::invalid;
    } else if (status == 409) {
        code = Code::conflict;
    } else if (status == 429) {
        code = Code::rateLimited;
    } else if (status < 500) {
        code = Code::http;
    } else {
        code = Code::internal;
    }
    // With no detail, the message is the status sentence; for example, a bare 503 gives INTERNAL
    // and "The server responded with status 503."
    return CorvantaError(code, detail.value_or(statusMessage(status)), status);
}

// True for a CancellationError, or for a UrlError that reports cancellation, whether it is thrown
// directly or carried as a CorvantaError's underlying error.
bool isCancellation(const std::exception &error) {
    if (dynamic_cast<const platform::CancellationError *>(&error)) {
        return true;
    }
    if (const auto *corvanta = dynamic_cast<const CorvantaError *>(&error)) {
        return corvanta->underlying() && corvanta->underlying()->isCancelled();
    }
    if (const auto *transfer = dynamic_cast<const platform::UrlError *>(&error)) {
        return transfer->isCancelled();
    }
    return false;
}

bool isCancellation(const std::exception_ptr &error) {
    // A null pointer and an exception not derived from std::exception both count as not cancelled.
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isCancellation(e);
    } catch (...) {
        return false;
    }
}

} // namespace corvanta
