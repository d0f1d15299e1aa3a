#include "ScenarioPlayer.h"

#include "StandIn.h"

namespace standin {

ScenarioPlayer::ScenarioPlayer(StandIn *standIn, Scenario scenario) : m_standIn(standIn), m_scenario(std::move(scenario)) {}

ScenarioPlayer::~ScenarioPlayer() { m_task.cancel(); }

void ScenarioPlayer::start() {
    if (!m_standIn) {
        return;
    }
    m_task.start([this](platform::CancellationToken token) {
        return run(m_standIn, m_standIn->clock(), m_scenario, m_played, std::move(token));
    });
}

QCoro::Task<void> ScenarioPlayer::run(QPointer<StandIn> standIn, std::shared_ptr<platform::Clock> clock, Scenario scenario,
                                      std::shared_ptr<qint64> played, platform::CancellationToken token) {
    // An empty list returns at once; with repeat set, the do-while loop would otherwise spin
    // forever without ever waiting.
    if (scenario.steps.isEmpty()) {
        co_return;
    }
    do {
        for (const ScenarioStep &step : std::as_const(scenario.steps)) {
            co_await clock->sleep(step.wait, token); // throws when stopped; the handle drops it
            if (!standIn || token.isCancelled()) {
                co_return;
            }
            // The counter rises before the step is applied, so the first step played gets seq 1
            // and a repeated step gets a new number in each round.
            apply(*standIn, step, ++*played);
        }
    } while (scenario.repeat);
}

void ScenarioPlayer::apply(StandIn &standIn, const ScenarioStep &step, qint64 seq) {
    TemplateContext context = standIn.templateContext();
    context.seq = seq;
    const QJsonObject result = expandTemplates(step.result, context).toObject();
    switch (step.kind) {
    case ScenarioStep::Kind::Push:
        standIn.push(step.operation, result, step.more);
        break;
    case ScenarioStep::Kind::End:
        // An empty result means the subscription ends without a last result.
        standIn.end(step.operation, result.isEmpty() ? std::nullopt : std::optional<QJsonObject>(result));
        break;
    case ScenarioStep::Kind::Answer:
        // Kept unexpanded: the answer expands at each request, with that request's time.
        standIn.fixtures().graphql.insert(step.operation, step.result);
        break;
    case ScenarioStep::Kind::Disconnect:
        standIn.disconnectCable(step.reason, step.reconnect);
        break;
    case ScenarioStep::Kind::Drop:
        standIn.cable().drop();
        break;
    }
}

} // namespace standin
