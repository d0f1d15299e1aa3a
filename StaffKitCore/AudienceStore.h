#pragma once

#include "ManagedAudience.h"

#include <mutex>
#include <optional>

namespace staffcore {

// Where the audience a staff member chose to manage is kept between launches. Each operation may
// fail with the store's own error.
class AudienceStore {
public:
    virtual ~AudienceStore() = default;
    virtual std::optional<ManagedAudience> load() = 0;
    virtual void save(const ManagedAudience &audience) = 0;
    // Clearing an empty store succeeds.
    virtual void remove() = 0;
};

class InMemoryAudienceStore final : public AudienceStore {
public:
    explicit InMemoryAudienceStore(std::optional<ManagedAudience> audience = std::nullopt)
        : m_audience(std::move(audience)) {}

    std::optional<ManagedAudience> load() override;
    void save(const ManagedAudience &audience) override;
    void remove() override;

private:
    std::mutex m_mutex;
    std::optional<ManagedAudience> m_audience;
};

} // namespace staffcore
