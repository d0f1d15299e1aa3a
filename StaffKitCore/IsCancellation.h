#pragma once

#include <exception>

namespace staffcore {

// Whether a failure only means that the work was called off, so that it is passed on or dropped
// quietly rather than shown: the kit's cancellation error; a platform error whose underlying
// transfer error is the cancelled one (-999), judged by that alone whatever the error's own code;
// a transfer error with the cancelled code. Anything else is a failure worth showing.
bool isCancellation(const std::exception_ptr &error);
bool isCancellation(const std::exception &error);

} // namespace staffcore
