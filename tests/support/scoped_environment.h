#pragma once
// Environment variables set (or, given as nullopt, unset) for the lifetime of
// the object, and put back as they were after it.
#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <optional>

namespace lmd::test {

class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const std::map<const char*, std::optional<QByteArray>>& values)
    {
        for (const auto& [name, value] : values) {
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<const char*, std::optional<QByteArray>> saved_;
};

} // namespace lmd::test
