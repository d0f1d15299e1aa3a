/*
 * Wraps a platform::HttpServer whose one handler looks up a route by a method-and-path key.
 * Unknown routes are answered with a 404 JSON body, and routes marked by hold have their responder
 * parked in held for the test to answer. Tests register routes with on or reply, then inspect
 * requests, count and last; jsonBody reads a request body as a JSON object.
 */
#pragma once
// A scripted platform on loopback for the session's tests: routes by method and path, records
// every request as it arrived.

#include "platform/HttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <optional>

namespace testsupport {

class LoopbackPlatform {
public:
    using Route = std::function<platform::HttpReply(const platform::HttpRequest &)>;

    // The request is appended before routing, so 404s and held requests are counted too. The
    // handler captures this, so the object must outlive any call to it.
    LoopbackPlatform() {
        m_server.listen();
        m_server.setHandler([this](const platform::HttpRequest &request, platform::HttpResponder responder) {
            requests.push_back(request);
            const auto it = m_routes.find(key(request.method, request.path));
            if (it == m_routes.end()) {
                responder.send(platform::HttpReply::json(404, R"({"error":"no_route"})"));
                return;
            }
            // A held route must still be registered, because an unregistered one gets the 404
            // first. A second held request overwrites held, so only the latest one waits.
            if (m_hold.count(key(request.method, request.path))) {
                held = responder;
                return;
            }
            responder.send(it->second(request));
        });
    }

    QUrl baseUrl() const { return m_server.baseUrl(); }
    // Registering the same method and path again replaces the earlier route.
    void on(const QByteArray &method, const QString &path, Route route) { m_routes[key(method, path)] = std::move(route); }
    void reply(const QByteArray &method, const QString &path, int status, const QByteArray &body) {
        // Captures status and body by value, so the route stays valid after the caller's arguments
        // are gone.
        on(method, path, [=](const platform::HttpRequest &) { return platform::HttpReply::json(status, body); });
    }
    // Requests to this route are held unanswered (the test answers through `held`).
    void hold(const QByteArray &method, const QString &path) { m_hold[key(method, path)] = true; }

    int count(const QByteArray &method, const QString &path) const {
        int n = 0;
        for (const auto &r : requests) {
            n += (r.method == method && r.path == path) ? 1 : 0;
        }
        return n;
    }
    // Searches from the newest request backwards. The returned pointer points into requests, so
    // appending a later request can invalidate it.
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
    // Method and path joined by a space form the key for both maps.
    static QString key(const QByteArray &method, const QString &path) { return QString::fromLatin1(method) + ' ' + path; }
    platform::HttpServer m_server;
    std::map<QString, Route> m_routes;
    std::map<QString, bool> m_hold;
};

// An invalid or non-object body yields an empty object.
inline QJsonObject jsonBody(const platform::HttpRequest &request) {
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace testsupport
