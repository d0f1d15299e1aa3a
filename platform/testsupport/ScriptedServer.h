#pragma once
// A scripted HTTP peer on loopback for tests: answers by method and decoded path, records every
// request as it arrived, can answer from a queue (once each, before the standing route), hold a
// request unanswered, or drop its connection.

#include "platform/HttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace testsupport {

class ScriptedServer {
public:
    using Route = std::function<platform::HttpReply(const platform::HttpRequest &)>;

    ScriptedServer() {
        m_server.listen();
        m_server.setHandler([this](const platform::HttpRequest &request, platform::HttpResponder responder) {
            requests.push_back(request);
            const QString k = key(request.method, request.path);
            if (auto queued = m_queues.find(k); queued != m_queues.end() && !queued->second.empty()) {
                auto reply = queued->second.front();
                queued->second.pop_front();
                if (reply) {
                    responder.send(*reply);
                }
                return; // none: the connection is dropped unanswered
            }
            if (m_held.count(k)) {
                held = responder;
                return;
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
    // Requests to this route stay unanswered; the test answers the last one through `held`.
    void hold(const QByteArray &method, const QString &path) { m_held[key(method, path)] = true; }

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
    std::optional<platform::HttpResponder> held;

private:
    static QString key(const QByteArray &method, const QString &path) { return QString::fromLatin1(method) + ' ' + path; }
    platform::HttpServer m_server;
    std::map<QString, Route> m_routes;
    std::map<QString, std::deque<std::optional<platform::HttpReply>>> m_queues;
    std::map<QString, bool> m_held;
};

inline QJsonObject jsonBody(const platform::HttpRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

} // namespace testsupport
