/*
 * Reads lineup people and hashes them for the venue records' reading and hashing helpers.
 */
#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit::venuejson {

VenueEvent::Person person(const json::Value &value) {
    return VenueEvent::Person::fromJson(value);
}

// "nodes" must be present and read as an array; each element goes through person(), and the vector
// is reserved to the array's length.
std::vector<VenueEvent::Person> personNodes(const json::Value &connection) {
    const auto list = connection.object().required(QStringLiteral("nodes")).array();
    std::vector<VenueEvent::Person> people;
    people.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        people.push_back(person(list.at(i)));
    }
    return people;
}

// Hashes the id, then name and avatarUrl, each with a presence marker.
size_t hashPerson(size_t seed, const VenueEvent::Person &person) {
    seed = qHashMulti(seed, person.id);
    seed = hashOptional(seed, person.name);
    return hashOptional(seed, person.avatarUrl);
}

} // namespace staffkit::venuejson
