/*
 * Turns the parsed "scenario.json" object into a Scenario, checking each step and throwing
 * FixtureError at the first fault, naming the step's zero-based index. Each step's wait becomes
 * milliseconds, and its single action key decides the kind. Push, end and answer steps take their
 * result inline or from a fixture file through the readFile callback. A repeating scenario is
 * refused when all of its waits add up to zero.
 */
#include "Scenario.h"

#include "Fixtures.h"

#include <QJsonArray>

namespace standin {

Scenario Scenario::fromJson(const QJsonObject &object,
                            const std::function<std::optional<QJsonObject>(const QString &)> &readFile) {
    Scenario scenario;
    // Throws, so the code after a fail call never runs for a faulty step; the message reads like
    // "scenario.json: step 2: not an object".
    const auto fail = [](qsizetype index, const QString &detail) {
        throw FixtureError(QStringLiteral("scenario.json: step %1: %2").arg(index).arg(detail));
    };
    // Anything but a JSON boolean counts as false.
    scenario.repeat = object.value(QStringLiteral("repeat")).toBool(false);
    const QJsonValue steps = object.value(QStringLiteral("steps"));
    if (!steps.isArray()) {
        throw FixtureError(QStringLiteral("scenario.json: \"steps\" must be a list"));
    }
    const QJsonArray list = steps.toArray();
    std::chrono::milliseconds total{0};
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            fail(i, QStringLiteral("not an object"));
        }
        const QJsonObject step = list.at(i).toObject();
        ScenarioStep out;
        const QJsonValue wait = step.value(QStringLiteral("wait"));
        // A missing wait means no pause; a string, a boolean or a negative number is refused.
        if (!wait.isUndefined() && (!wait.isDouble() || wait.toDouble() < 0)) {
            fail(i, QStringLiteral("\"wait\" must be a number of seconds, zero or more"));
        }
        // Converts seconds to milliseconds with rounding: 1.5 gives 1500, and 0.0004 gives 0.
        out.wait = std::chrono::milliseconds(qRound64(wait.toDouble(0) * 1000));
        total += out.wait;
        const QStringList actions{QStringLiteral("push"), QStringLiteral("end"), QStringLiteral("answer"),
                                  QStringLiteral("disconnect"), QStringLiteral("drop")};
        QString action;
        // Only the presence of a key matters, not its value, so "drop": false is still a drop
        // step; a second action key in the same step is refused.
        for (const QString &candidate : actions) {
            if (step.contains(candidate)) {
                if (!action.isEmpty()) {
                    fail(i, QStringLiteral("one action per step"));
                }
                action = candidate;
            }
        }
        if (action.isEmpty()) {
            fail(i, QStringLiteral("no action (push, end, answer, disconnect or drop)"));
        }
        // An inline "result" object wins over "file"; a "file" that readFile can't supply throws
        // instead of returning none.
        const auto payload = [&]() -> std::optional<QJsonObject> {
            if (step.value(QStringLiteral("result")).isObject()) {
                return step.value(QStringLiteral("result")).toObject();
            }
            if (step.value(QStringLiteral("file")).isString()) {
                const QString file = step.value(QStringLiteral("file")).toString();
                auto content = readFile(file);
                if (!content) {
                    fail(i, file + QStringLiteral(" isn't a JSON file inside the fixtures folder"));
                }
                return content;
            }
            return std::nullopt;
        };
        if (action == QLatin1String("push") || action == QLatin1String("end") || action == QLatin1String("answer")) {
            out.operation = step.value(action).toString();
            if (out.operation.isEmpty()) {
                fail(i, QStringLiteral("\"%1\" must name an operation").arg(action));
            }
            const auto body = payload();
            // Only an end step may go without a payload; its result then stays empty, which the
            // player reads as no last result.
            if (!body && action != QLatin1String("end")) {
                fail(i, QStringLiteral("needs a \"result\" object or a \"file\""));
            }
            out.result = body.value_or(QJsonObject());
            out.kind = action == QLatin1String("push") ? ScenarioStep::Kind::Push
                       : action == QLatin1String("end") ? ScenarioStep::Kind::End
                                                        : ScenarioStep::Kind::Answer;
            // Defaults to true when missing or not a boolean. It is set for all three kinds, but
            // only a push uses it.
            out.more = step.value(QStringLiteral("more")).toBool(true);
        } else if (action == QLatin1String("disconnect")) {
            out.kind = ScenarioStep::Kind::Disconnect;
            // Reason and reconnect stay unset unless they are given with the right JSON type; the
            // value of the "disconnect" key itself is ignored.
            if (step.value(QStringLiteral("reason")).isString()) {
                out.reason = step.value(QStringLiteral("reason")).toString();
            }
            if (step.value(QStringLiteral("reconnect")).isBool()) {
                out.reconnect = step.value(QStringLiteral("reconnect")).toBool();
            }
        } else {
            out.kind = ScenarioStep::Kind::Drop;
        }
        scenario.steps.append(out);
    }
    // A repeating list whose waits all round to zero would replay with no time passing between
    // rounds, so it is refused; an empty list is allowed.
    if (scenario.repeat && !scenario.steps.isEmpty() && total.count() == 0) {
        throw FixtureError(QStringLiteral("scenario.json: a repeating scenario needs a wait somewhere"));
    }
    return scenario;
}

} // namespace standin
