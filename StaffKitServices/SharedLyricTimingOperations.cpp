#include "StaffKitServices/SharedLyricTiming.h"

#include "StaffKitServices/StaffOperationRun.h"

namespace staffkit {

QCoro::Task<std::optional<SharedLyricTiming>> SharedLyricTiming::fetch(staffcore::StaffGraphQLRunning &runner,
                                                                       QString venueId, QString trackId) {
    StaffOperation operation = fetchOperation(venueId, trackId);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeFetch);
}

QCoro::Task<SharedLyricTiming> SharedLyricTiming::report(staffcore::StaffGraphQLRunning &runner, Report report) {
    StaffOperation operation = reportOperation(report);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeReport);
}

} // namespace staffkit
