#pragma once

#include "StaffKitCore/AudienceManagementSession.h"

#include "platform/testsupport/Run.h"

#include <memory>

namespace testsupport {

// Counts the session-ended signals as a consumer reads them.
inline std::shared_ptr<int> countSessionEnds(staffcore::AudienceManagementSession &session) {
    auto count = std::make_shared<int>(0);
    start([](staffcore::NewestOnlyStream<staffcore::SessionEnd> stream, std::shared_ptr<int> n) -> QCoro::Task<void> {
        while (co_await stream.next()) {
            ++*n;
        }
    }(session.sessionsEnded(), count));
    return count;
}

} // namespace testsupport
