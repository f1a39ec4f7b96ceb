#ifndef LYLOCALEDATAQMLVALUE_P_H
#define LYLOCALEDATAQMLVALUE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QJSEngine>
#include <QJSValue>

class LyCountry;
class LyCountrySubdivision;

// Turning locale-data values into the JavaScript values the singletons hand out.
//
// The singletons are gadgets without state, so an invokable cannot ask its value which
// engine called it. Every engine that creates one of the singletons is remembered for
// its thread (an engine runs its code on the thread it lives in), and results are made
// by the most recently created engine of the calling thread that is still alive. With
// several engines on one thread that may be another engine than the caller; an engine
// that receives a value type of another engine takes the value over as its own.
namespace LyLocaleDataQml
{
// The engine's wrapping of a fresh singleton value; remembers the engine.
template<typename Singleton>
QJSValue createSingleton(QJSEngine *engine);

void rememberEngine(QJSEngine *engine);

// The engine's value type for a valid value, undefined for an invalid one (or when no
// engine of this thread has created a singleton).
QJSValue toJSValue(const LyCountry &country);
QJSValue toJSValue(const LyCountrySubdivision &subdivision);

// A coordinate in single precision. Doubles beyond the float range become infinities
// (which every lookup rejects) rather than going through an out-of-range conversion.
float toSingle(double value);
}

template<typename Singleton>
QJSValue LyLocaleDataQml::createSingleton(QJSEngine *engine)
{
    rememberEngine(engine);
    return engine->toScriptValue(Singleton());
}

#endif
