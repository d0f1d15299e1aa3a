#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// A scenario plays events over time on the stand-in: chat messages arriving on a subscription, a
// lineup advancing (another answer for the night query), the server dropping the cable. It is
// read from "scenario.json" in the fixtures folder:
//
//   {"repeat": true, "steps": [
//     {"wait": 8, "push": "StaffVenueChat", "result": {...}},            // or "file": "..."
//     {"wait": 60, "answer": "QuilletNight", "file": "graphql/night/2.json"},
//     {"wait": 5, "end": "StaffVenueChat"},
//     {"wait": 30, "disconnect": true, "reason": "restart", "reconnect": true},
//     {"wait": 30, "drop": true}]}
//
// "wait" is in seconds before the step; texts in results expand like fixtures, "{{seq}}" counting
// the steps played so that repeated messages get new ids.
namespace standin {

struct ScenarioStep {
    enum class Kind { Push, End, Answer, Disconnect, Drop };

    Kind kind = Kind::Push;
    std::chrono::milliseconds wait{0};
    QString operation;
    QJsonObject result;   // Push: the result; End: an optional last result; Answer: the new answer
    bool more = true;     // Push
    std::optional<QString> reason;  // Disconnect
    std::optional<bool> reconnect;  // Disconnect
};

struct Scenario {
    QList<ScenarioStep> steps;
    bool repeat = false;

    // Reads a scenario; `readFile` gives the JSON object of a fixture file named by "file", or
    // none when there is no such file inside the fixtures. Throws FixtureError.
    static Scenario fromJson(const QJsonObject &object,
                             const std::function<std::optional<QJsonObject>(const QString &)> &readFile);
};

} // namespace standin
