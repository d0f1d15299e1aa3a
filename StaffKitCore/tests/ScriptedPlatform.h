#pragma once
// A scripted platform on loopback for the staff session's tests: answers by method and path (the
// decoded path), records every request as it arrived, and can drop a request's connection.

#include "StaffKitCore/AudienceManagementSession.h"

#include "AudienceCore/Credential.h"
#include "AudienceCore/CredentialStore.h"

#include "platform/Clock.h"
#include "platform/HttpServer.h"
#include "platform/testsupport/Run.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace stafftest {

class ScriptedPlatform {
public:
    using Route = std::function<platform::HttpReply(const platform::HttpRequest &)>;

    ScriptedPlatform() {
        m_server.listen();
        m_server.setHandler([this](const platform::HttpRequest &request, platform::HttpResponder responder) {
            requests.push_back(request);
            const QString k = key(request.method, request.path);
            auto queued = m_queues.find(k);
            if (queued != m_queues.end() && !queued->second.empty()) {
                auto reply = queued->second.front();
                queued->second.pop_front();
                if (reply) {
                    responder.send(*reply);
                }
                return; // none: the connection is dropped unanswered
            }
            const auto it = m_routes.find(k);
            if (it == m_routes.end()) {
                responder.send(platform::HttpReply::json(404, R"({"error":"not_found"})"));
                return;
            }
            responder.send(it->second(request));
        });
    }

    QUrl baseUrl() const { return m_server.baseUrl(); }
    void on(const QByteArray &method, const QString &path, Route route) { m_routes[key(method, path)] = std::move(route); }
    void reply(const QByteArray &method, const QString &path, int status, const QByteArray &body) {
        on(method, path, [=](const platform::HttpRequest &) { return platform::HttpReply::json(status, body); });
    }
    // Answers used once each, in order, before the route's standing answer; none drops the connection.
    void queue(const QByteArray &method, const QString &path, std::optional<platform::HttpReply> reply) {
        m_queues[key(method, path)].push_back(std::move(reply));
    }

    int count(const QByteArray &method, const QString &path) const {
        int n = 0;
        for (const auto &r : requests) {
            n += (r.method == method && r.path == path) ? 1 : 0;
        }
        return n;
    }
    const platform::HttpRequest *last(const QByteArray &method, const QString &path) const {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->method == method && it->path == path) {
                return &*it;
            }
        }
        return nullptr;
    }

    std::vector<platform::HttpRequest> requests;

private:
    static QString key(const QByteArray &method, const QString &path) { return QString::fromLatin1(method) + ' ' + path; }
    platform::HttpServer m_server;
    std::map<QString, Route> m_routes;
    std::map<QString, std::deque<std::optional<platform::HttpReply>>> m_queues;
};

inline QJsonObject jsonBody(const platform::HttpRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

inline corvanta::Credential credential(const QUrl &endpoint, const QString &token, std::optional<QString> audience,
                                       std::optional<QString> venueDeviceId = std::nullopt) {
    return corvanta::Credential{token, QStringLiteral("user-1"), std::move(audience), QStringLiteral("staff"), endpoint,
                                std::move(venueDeviceId), std::nullopt, QStringLiteral("2026-10-11")};
}

inline QByteArray credentialJson(const QUrl &endpoint, const QString &token, std::optional<QString> audience,
                                 std::optional<QString> venueDeviceId = std::nullopt) {
    return json::write(credential(endpoint, token, std::move(audience), std::move(venueDeviceId)).toJson());
}

// A staff session on a scripted loopback platform, in-memory stores and virtual time.
class StaffSessionTest : public ::testing::Test {
protected:
    void SetUp() override { makeSession(); }

    void makeSession() {
        session.reset();
        session = std::make_unique<staffcore::AudienceManagementSession>(platform.baseUrl(),
                                                                          corvanta::CorvantaEnvironment::production(),
                                                                          credentials, audiences, nullptr, clock);
    }

    // Counts the session-ended signals as a consumer reads them.
    std::shared_ptr<int> countEnds() {
        auto count = std::make_shared<int>(0);
        testsupport::start([](staffcore::NewestOnlyStream<staffcore::SessionEnd> stream, std::shared_ptr<int> n) -> QCoro::Task<void> {
            while (co_await stream.next()) {
                ++*n;
            }
        }(session->sessionsEnded(), count));
        return count;
    }

    void signInAs(const QString &token, std::optional<QString> audience = QStringLiteral("aud-1"),
                  std::optional<QString> device = std::nullopt) {
        credentials->save(credential(platform.baseUrl(), token, std::move(audience), std::move(device)));
    }

    ScriptedPlatform platform;
    std::shared_ptr<corvanta::InMemoryCredentialStore> credentials = std::make_shared<corvanta::InMemoryCredentialStore>();
    std::shared_ptr<staffcore::InMemoryAudienceStore> audiences = std::make_shared<staffcore::InMemoryAudienceStore>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<staffcore::AudienceManagementSession> session;
};

template<typename F>
corvanta::CorvantaError expectCorvantaError(F &&body) {
    try {
        body();
    } catch (const corvanta::CorvantaError &error) {
        return error;
    }
    ADD_FAILURE() << "no CorvantaError was thrown";
    return corvanta::CorvantaError(QString(), QString());
}

} // namespace stafftest
