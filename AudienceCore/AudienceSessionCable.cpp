#include "AudienceSession.h"

#include <QPointer>

namespace corvanta {

std::unique_ptr<AudienceCable> AudienceSession::makeCable(GraphQLEndpoint endpoint, std::optional<QUrl> address,
                                                          std::chrono::milliseconds silenceLimit,
                                                          CableSocketOpener openSocket) {
    QPointer<AudienceSession> self(this);
    // The session may be gone by the time the cable calls back: both callbacks hold it weakly.
    AudienceCable::CredentialSupplier credential = [self]() -> std::optional<Credential> {
        return self ? self->loadCredentialOrNone() : std::nullopt;
    };
    AudienceCable::UnauthorizedHandler unauthorized = [self](const std::optional<QString> &token) {
        if (!self) {
            return;
        }
        // Later, on the session's own turn, never inside the cable's frame handling.
        QMetaObject::invokeMethod(
            self.data(),
            [self, token]() {
                if (self) {
                    self->endSessionIfCurrent(token, "the cable refused its token");
                }
            },
            Qt::QueuedConnection);
    };
    return std::make_unique<AudienceCable>(m_configuration, std::move(endpoint), std::move(address), silenceLimit,
                                           m_monitor, std::move(credential), std::move(unauthorized), m_clock,
                                           std::move(openSocket));
}

} // namespace corvanta
