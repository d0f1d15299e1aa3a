// Any bytes given to the JSON reader either decode or fail with DecodingError; nothing else.
#include "platform/Json.h"

#include <cstddef>
#include <cstdint>

namespace {
// Walks the parsed value through every lenient getter for each key, recursing into nested objects
// and arrays; each result is thrown away, because only exceptions matter here.
struct Probe {
    static Probe fromJson(const json::Value &value) {
        if (value.isObject()) {
            const auto object = value.object();
            for (const auto &key : object.keys()) {
                const auto item = object.at(key);
                (void)object.getLenient<QString>(key);
                (void)object.getLenient<qint64>(key);
                (void)object.getLenient<double>(key);
                (void)object.getLenient<QUrl>(key);
                if (item.isArray()) {
                    (void)item.array().lenientList<Probe>();
                } else if (item.isObject()) {
                    (void)fromJson(item);
                }
            }
        } else if (value.isArray()) {
            (void)value.array().lenientList<qint64>();
        }
        return {};
    }
};
} // namespace

// Only DecodingError and EncodingError are caught. Any other exception escapes and the fuzzer
// reports it, as it does a crash. The parsed value is also written back with slash escaping.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const auto value = json::Value::parse(bytes);
        Probe::fromJson(value);
        (void)json::write(value.raw(), {.escapeSlashes = true});
    } catch (const json::DecodingError &) {
    } catch (const json::EncodingError &) {
    }
    return 0;
}
