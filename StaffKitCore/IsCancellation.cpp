/*
 * Classifies a failure as a cancellation by its dynamic type, trying the kit's cancellation error,
 * then the platform error with its underlying transfer error, then a bare transfer error; the
 * exception_ptr form rethrows to reach the same checks.
 */
#include "IsCancellation.h"

#include "AudienceCore/CorvantaError.h"

#include "platform/Cancellation.h"
#include "platform/Network.h"

namespace staffcore {

bool isCancellation(const std::exception &error) {
    if (dynamic_cast<const platform::CancellationError *>(&error)) {
        return true;
    }
    if (const auto *corvanta = dynamic_cast<const corvanta::CorvantaError *>(&error)) {
        return corvanta->underlying() && corvanta->underlying()->code() == platform::UrlError::Cancelled;
    }
    if (const auto *url = dynamic_cast<const platform::UrlError *>(&error)) {
        return url->code() == platform::UrlError::Cancelled;
    }
    return false;
}

bool isCancellation(const std::exception_ptr &error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isCancellation(e);
    } catch (...) {
        return false;
    }
}

} // namespace staffcore
