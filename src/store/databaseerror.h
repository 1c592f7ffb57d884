#pragma once
// The one failure type of the database layer. Callers catch it where a whole
// sequence of steps is to stop and report, or per step where failures are
// ignored.

#include <QString>
#include <stdexcept>

namespace Tavix::Store {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &description)
        : std::runtime_error(description.toStdString())
        , m_description(description)
    {
    }

    // The engine's (or the layer's) own words for what went wrong.
    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace Tavix::Store
