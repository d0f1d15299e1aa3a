#pragma once

#include "GraphQLValue.h"

#include "platform/Json.h"
#include "platform/Network.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

// One entry of a GraphQL response's "errors" list.
struct GraphQLError {
    QString message;
    std::optional<std::vector<GraphQLValue>> path;
    std::optional<GraphQLValue::Object> extensions;

    // extensions["code"] when it is a text.
    std::optional<QString> code() const;

    static GraphQLError fromJson(const json::Value &value);
    QJsonObject toJson() const;
    bool operator==(const GraphQLError &) const = default;
};

// A response body read for its errors alone.
struct GraphQLErrors {
    std::optional<std::vector<GraphQLError>> errors;
    static GraphQLErrors fromJson(const json::Value &value);
};

// The JSON error body of the platform's REST endpoints. Every field is optional.
struct RESTErrorBody {
    struct Fault {
        std::optional<QString> message;
    };
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<QString> reason;
    std::optional<Fault> fault;
    std::optional<QStringList> supported;
    std::optional<QString> minimumSDKVersion;

    // The message to show: `message`, else the fault's message.
    std::optional<QString> detailMessage() const;
    static RESTErrorBody fromJson(const json::Value &value);
};

// The one error record of the system. Views show `message` as it stands; callers branch on `code`.
class CorvantaError : public std::exception {
public:
    struct Code {
        static const QString unauthenticated;
        static const QString forbidden;
        static const QString notFound;
        static const QString invalid;
        static const QString rateLimited;
        static const QString conflict;
        static const QString internal;
        static const QString notSignedIn;
        static const QString signInRejected;
        static const QString signInFailed;
        static const QString http;
        static const QString network;
        static const QString decoding;
        static const QString graphQL;
        static const QString missingConfiguration;
        static const QString storage;
        static const QString updateRequired;
        static const QString unsupportedAPIVersion;
    };

    CorvantaError(QString code, QString message, std::optional<int> status = std::nullopt,
                  std::map<QString, QStringList> fields = {}, std::vector<GraphQLError> errors = {},
                  std::optional<platform::UrlError> underlying = std::nullopt,
                  std::optional<QString> minimumSDKVersion = std::nullopt);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const std::optional<int> &status() const { return m_status; }
    const std::map<QString, QStringList> &fields() const { return m_fields; }
    const std::vector<GraphQLError> &errors() const { return m_errors; }
    const std::optional<platform::UrlError> &underlying() const { return m_underlying; }
    const std::optional<QString> &minimumSDKVersion() const { return m_minimumSDKVersion; }

    // The error's description is its message.
    const char *what() const noexcept override { return m_what.c_str(); }
    bool isUnauthenticated() const { return m_code == Code::unauthenticated; }

    bool operator==(const CorvantaError &other) const;

    // Shared errors.
    static CorvantaError notSignedIn();
    static CorvantaError unauthenticated();
    static CorvantaError signInRejected();
    static CorvantaError forbidden();
    static CorvantaError notFound();

    // Factories.
    static CorvantaError missingConfiguration(const QString &detail);
    static CorvantaError decoding(const QString &detail);
    static CorvantaError signInFailed(const std::optional<QString> &message = std::nullopt);
    static CorvantaError storage(const QString &detail);
    static CorvantaError network(const platform::UrlError &error);
    static CorvantaError updateRequired(const QString &minimumVersion, const std::optional<QString> &message = std::nullopt);
    static CorvantaError http(int status, const std::optional<QString> &code = std::nullopt,
                              const std::optional<QString> &message = std::nullopt);
    static CorvantaError graphQL(const std::vector<GraphQLError> &errors);
    // The error of a response that is not 2xx; an unreadable body counts as no body.
    static CorvantaError fromStatus(int status, const QByteArray &body);

private:
    QString m_code;
    QString m_message;
    std::optional<int> m_status;
    std::map<QString, QStringList> m_fields;
    std::vector<GraphQLError> m_errors;
    std::optional<platform::UrlError> m_underlying;
    std::optional<QString> m_minimumSDKVersion;
    std::string m_what;
};

// Whether a failure only means that the work was called off, so that it is passed on or dropped
// quietly, never shown or retried: the kit's platform::CancellationError; a transfer error with the
// cancelled code; a CorvantaError whose underlying transfer error is the cancelled one, judged by
// that alone whatever its own code. The one test for a cancellation above the platform layer.
bool isCancellation(const std::exception &error);
bool isCancellation(const std::exception_ptr &error);

} // namespace corvanta
