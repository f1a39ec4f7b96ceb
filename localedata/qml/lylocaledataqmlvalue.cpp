/*
 * Keeps a list of engines per thread and uses the last live one to wrap valid countries and
 * subdivisions as script values. rememberEngine must have run on the same thread first; otherwise
 * even a valid value comes out as undefined. Coordinates are narrowed to single precision here
 * too.
 */
#include "lylocaledataqmlvalue_p.h"

#include <LyCountry>
#include <LyCountrySubdivision>

#include <QList>
#include <QPointer>

#include <cmath>
#include <limits>

namespace
{
// Per thread, so that no lock is needed: the engines of the thread, oldest first.
thread_local QList<QPointer<QJSEngine>> threadEngines;

QJSEngine *currentEngine()
{
    // Destroyed engines leave null pointers, which must go before the last entry is taken.
    threadEngines.removeIf([](const QPointer<QJSEngine> &engine) { return engine.isNull(); });
    return threadEngines.isEmpty() ? nullptr : threadEngines.constLast().data();
}

template<typename Value>
QJSValue wrapped(const Value &value)
{
    if (!value.isValid())
        return QJSValue(QJSValue::UndefinedValue);
    QJSEngine *engine = currentEngine();
    return engine ? engine->toScriptValue(value) : QJSValue(QJSValue::UndefinedValue);
}
}

void LyLocaleDataQml::rememberEngine(QJSEngine *engine)
{
    // Dropping a known engine before appending moves it to the end without a duplicate: A, B
    // becomes B, A when A is remembered again.
    threadEngines.removeIf([engine](const QPointer<QJSEngine> &known) { return known.isNull() || known == engine; });
    threadEngines.append(QPointer<QJSEngine>(engine));
}

QJSValue LyLocaleDataQml::toJSValue(const LyCountry &country)
{
    return wrapped(country);
}

QJSValue LyLocaleDataQml::toJSValue(const LyCountrySubdivision &subdivision)
{
    return wrapped(subdivision);
}

float LyLocaleDataQml::toSingle(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Compared as doubles before the cast: 1e39 exceeds about 3.4e38 and becomes infinity.
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
