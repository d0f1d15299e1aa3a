/*
 * Runs the two shared-timing operations. Each coroutine builds its StaffOperation with the
 * matching builder and hands it, with the matching decode function, to runStaffOperation. Runner
 * failures and decoding errors therefore surface from the co_await.
 */
#include "StaffKitServices/SharedLyricTiming.h"

#include "StaffKitServices/StaffOperationRun.h"

namespace staffkit {

QCoro::Task<std::optional<SharedLyricTiming>> SharedLyricTiming::fetch(staffcore::StaffGraphQLRunning &runner,
                                                                       QString venueId, QString trackId,
                                                                       platform::CancellationToken cancel) {
    // The by-value parameters live in the coroutine frame, so they stay valid while the operation
    // is suspended.
    StaffOperation operation = fetchOperation(venueId, trackId);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeFetch, std::move(cancel));
}

QCoro::Task<SharedLyricTiming> SharedLyricTiming::report(staffcore::StaffGraphQLRunning &runner, Report report,
                                                         platform::CancellationToken cancel) {
    StaffOperation operation = reportOperation(report);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeReport, std::move(cancel));
}

} // namespace staffkit
