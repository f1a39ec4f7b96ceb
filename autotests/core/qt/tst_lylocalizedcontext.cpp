/*
 * Checks the object that gives QML its message functions, in three ways: through its meta-object,
 * by evaluating QML expressions against it, and by calling it from C++. One engine and one context
 * object serve the whole run; the catalogs, the application domain and German as the language are
 * set once before the first test, and the context's own domain is cleared before each test.
 * Expected texts are therefore German unless a test changes the languages. The last two tests
 * cover live bindings, in this process and in a separate probe process that can run without the
 * QML binding library.
 */
#include "lylocalizedcontext.h"
#include "lylocalizedstring.h"
#include "lylocalizedtranslator.h"

#include "lytestutil.h"

#include <QLocale>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace
{
// A second domain whose catalog translates some of the same messages differently: 'Hello' is
// "Hallo" in lyqttest and "Grüß dich" here. The result text alone thus shows which domain
// answered.
const QString otherDomain = QStringLiteral("lyqtother");

// Builds the warning expected for an argument that has no text form. The variant has to be given
// as QDebug prints a QVariant, for example "QVariant(QPointF, QPointF(1,2))", because the warnings
// are compared as whole strings.
QString cannotConvert(const QString &variant)
{
    return QStringLiteral("couldn't convert %1 to translate").arg(variant);
}
}

// The tests share state on purpose: catalogs, languages and the engine's root context are
// process-wide or members. A test that changes the domain property is covered by init(), but
// nothing resets the languages between tests, so one that changes them has to end in a state the
// tests after it can run with.
class tst_LyLocalizedContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void metaObject();
    void translationDomainProperty();
    void fromQml_data();
    void fromQml();
    void typesQmlCannotPass_data();
    void typesQmlCannotPass();
    void emptyLeadingText_data();
    void emptyLeadingText();
    void nullLeadingText();
    void bindingsFollowLanguages();
    void bindingLibrary_data();
    void bindingLibrary();

private:
    // The engine does not take ownership of the context object. Both are members, so bindings and
    // expressions created in a test can call the context for as long as that test runs.
    QQmlEngine m_engine;
    LyLocalizedContext m_context;
};

// Runs once, before the first test. The languages are set explicitly, so the expected texts do not
// depend on the environment the test is started in.
void tst_LyLocalizedContext::initTestCase()
{
    // German number forms tell the integer and floating-point paths from the string one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both domains are looked up in the same directory; they differ only in the name of the
    // catalog.
    const QString dir = QStringLiteral(LYTEST_LOCALE_DIR);
    LyLocalizedString::addDomainLocaleDir("lyqttest", dir);
    LyLocalizedString::addDomainLocaleDir(otherDomain.toUtf8(), dir);
    // The domain used by calls that name none while the context's domain property is empty. It
    // makes "i18n('Hello')" give "Hallo" with no domain in the expression.
    LyLocalizedString::setApplicationDomain("lyqttest");
    LyLocalizedString::setLanguages({QStringLiteral("de")});
    // As the root context's context object its methods and its property can be used by their bare
    // names in QML, as in "i18n('Hello')" or "translationDomain = ''".
    m_engine.rootContext()->setContextObject(&m_context);
}

// Qt Test calls this before each test function and again before each data row, so a domain set by
// one row cannot reach the next.
void tst_LyLocalizedContext::init()
{
    // An empty property stands for "no domain of its own": lookups without an explicit domain then
    // go to the application domain.
    m_context.setTranslationDomain(QString());
}

// Pins the interface QML sees. QML finds methods by name and argument count in the meta-object, so
// a lost overload, another return type or a renamed property would break QML code without any C++
// caller noticing.
void tst_LyLocalizedContext::metaObject()
{
    const QMetaObject &mo = LyLocalizedContext::staticMetaObject;
    QCOMPARE(mo.className(), "LyLocalizedContext");
    QCOMPARE(mo.superClass(), &QObject::staticMetaObject);

    // The signal, then each message function with its texts and zero to ten optional
    // arguments, for both families.
    QByteArrayList expected{
        "translationDomainChanged(QString)",
        "i18n(QString)",
        "i18n(QString,QVariant)",
        "i18n(QString,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString)",
        "i18nc(QString,QString,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString)",
        "i18np(QString,QString,QVariant)",
        "i18np(QString,QString,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString)",
        "i18ncp(QString,QString,QString,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "i18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString)",
        "i18nd(QString,QString,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString)",
        "i18ndc(QString,QString,QString,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "i18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString)",
        "i18ndp(QString,QString,QString,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "i18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString)",
        "i18ndcp(QString,QString,QString,QString,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "i18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString)",
        "xi18n(QString,QVariant)",
        "xi18n(QString,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18n(QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString)",
        "xi18nc(QString,QString,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nc(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString)",
        "xi18np(QString,QString,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18np(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString)",
        "xi18ncp(QString,QString,QString,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "xi18ncp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString)",
        "xi18nd(QString,QString,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18nd(QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString)",
        "xi18ndc(QString,QString,QString,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "xi18ndc(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString)",
        "xi18ndp(QString,QString,QString,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "xi18ndp(QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString)",
        "xi18ndcp(QString,QString,QString,QString,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant)",
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant,QVariant,QVariant)",
    };

    // Starting at methodOffset() leaves out what QObject itself declares, such as destroyed() and
    // deleteLater(). Only the class's own entries are compared.
    QByteArrayList signatures;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod method = mo.method(i);
        signatures.append(method.methodSignature());
        QCOMPARE(method.access(), QMetaMethod::Public);
        // The signal is handled apart because it returns nothing and its one parameter is not a
        // numbered argument. Its parameter name matters too, since QML signal handlers can refer
        // to it.
        if (method.methodType() == QMetaMethod::Signal) {
            QCOMPARE(method.parameterNames(), QByteArrayList{"translationDomain"});
            continue;
        }
        // Method, as opposed to Slot, is what Q_INVOKABLE functions are reported as. Turning them
        // into slots would fail here even though QML could still call them.
        QCOMPARE(method.methodType(), QMetaMethod::Method);
        QCOMPARE(method.returnMetaType(), QMetaType::fromType<QString>());
        // Overloads without optional arguments end in a QString. They have no "p1", so the
        // subtraction below would work with an index of -1.
        if (method.parameterCount() == 0 || method.parameterType(method.parameterCount() - 1) != QMetaType::QVariant)
            continue;
        // The optional parameters are p1 to p10 in every overload.
        const QByteArrayList names = method.parameterNames();
        // The last name must carry the number of optional arguments. For i18nc with two texts and
        // two arguments there are 4 parameters and "p1" is at index 2, so the last is "p" + (4 -
        // 2) = "p2"; for the longest overload it is 14 - 4 = "p10".
        QCOMPARE(names.last(), "p" + QByteArray::number(method.parameterCount() - names.indexOf("p1")));
    }
    // The order of declaration is not part of the contract, so both lists are sorted first. The
    // comparison then still notices a missing, an additional or a duplicated overload: sixteen
    // names with eleven overloads each, plus the signal, make 177 entries.
    std::sort(expected.begin(), expected.end());
    std::sort(signatures.begin(), signatures.end());
    QCOMPARE(signatures, expected);

    // The difference of count and offset is the number of properties the class adds to those of
    // QObject. It has to be 1 for the lookup by propertyOffset() below to be the whole story.
    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 1);
    const QMetaProperty property = mo.property(mo.propertyOffset());
    QCOMPARE(property.name(), "translationDomain");
    QCOMPARE(property.metaType(), QMetaType::fromType<QString>());
    QVERIFY(property.isReadable());
    QVERIFY(property.isWritable());
    QVERIFY(property.isStored());
    QVERIFY(property.isScriptable());
    QVERIFY(property.isDesignable());
    // The notify signal is what lets a binding that reads the property be evaluated again when the
    // domain changes.
    QCOMPARE(property.notifySignal().methodSignature(), "translationDomainChanged(QString)");

    // indexOfMethod() takes a normalized signature, without spaces or parameter names, and returns
    // -1 when nothing matches. The longest overload is used because it has each kind of leading
    // text as well as the ten arguments.
    const int full = mo.indexOfMethod(
        "xi18ndcp(QString,QString,QString,QString,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,QVariant,"
        "QVariant,QVariant,QVariant)");
    // Checked before the index is used, so that a missing overload is reported as such and not as
    // a difference in names.
    QVERIFY(full >= 0);
    QCOMPARE(mo.method(full).parameterNames(),
             (QByteArrayList{"domain", "context", "singular", "plural", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8",
                             "p9", "p10"}));
}

// Covers the property from both sides, the C++ setter and an assignment in QML, and counts the
// signals: one for each real change and none for writing the value it already has.
void tst_LyLocalizedContext::translationDomainProperty()
{
    QSignalSpy spy(&m_context, &LyLocalizedContext::translationDomainChanged);
    m_context.setTranslationDomain(otherDomain);
    // The second, equal value must not emit again; the spy below has seen one signal after two
    // calls.
    m_context.setTranslationDomain(otherDomain);
    QCOMPARE(m_context.translationDomain(), otherDomain);
    QCOMPARE(spy.size(), 1);
    // The signal carries the new value, so a receiver need not read the property back.
    QCOMPARE(spy.at(0).at(0).toString(), otherDomain);

    // Written from QML like any property; clearing it is a change too.
    QQmlExpression write(m_engine.rootContext(), nullptr, QStringLiteral("translationDomain = ''"));
    // Evaluated for its side effect only. A failing assignment does not throw in C++, it is only
    // visible through hasError().
    write.evaluate();
    QVERIFY(!write.hasError());
    QVERIFY(m_context.translationDomain().isEmpty());
    // The total since the spy was created: one from the first setter call and one from this
    // assignment.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString());
}

// Each row is one QML expression, the value of the domain property while it runs, the text it must
// return and the warnings it must log. Together the rows describe how a domain is chosen, how
// arguments are formatted and how a count is read.
void tst_LyLocalizedContext::fromQml_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("domainProperty");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    // Two names to keep the rows readable: no domain in the property, so the application domain
    // applies, and no warnings expected.
    const QString none;
    const QStringList quiet;
// The expression and the expected text go through QStringLiteral and have to be string literals,
// while the domain is an ordinary expression. A row that expects warnings cannot use the macro and
// is written out.
#define ROW(tag, expression, domain, expected)                                                                  \
    QTest::newRow(tag) << QStringLiteral(expression) << domain << QStringLiteral(expected) << quiet
    // the sixteen methods
    ROW("i18n", "i18n('Hello')", none, "Hallo");
    // A message the catalog does not have comes back as its source text, without a warning.
    ROW("i18n untranslated", "i18n('Goodbye')", none, "Goodbye");
    // The context is part of the lookup: the same 'Hello' gives "Hallo" without it and "Servus"
    // with 'greeting'.
    ROW("i18nc", "i18nc('greeting', 'Hello')", none, "Servus");
    // The first argument after the texts is both the count that selects the form and the value of
    // %1. A count of 1 gives "1 Datei", and 5 in the next row gives "5 Dateien".
    ROW("i18np one", "i18np('%1 file', '%1 files', 1)", none, "1 Datei");
    ROW("i18np many", "i18np('%1 file', '%1 files', 5)", none, "5 Dateien");
    // Further arguments continue the numbering after the count: 2 is %1 and 'Musik' is %2.
    ROW("i18ncp", "i18ncp('@info:status', '%1 file in %2', '%1 files in %2', 2, 'Musik')", none,
        "2 Dateien in Musik");
    // With a domain given in the call the second catalog answers, although the application domain
    // has a translation of 'Hello' as well.
    ROW("i18nd", "i18nd('lyqtother', 'Hello')", none, "Grüß dich");
    ROW("i18ndc", "i18ndc('lyqtother', 'greeting', 'Hello')", none, "Grüß Gott");
    ROW("i18ndp", "i18ndp('lyqtother', '%1 file', '%1 files', 2)", none, "2 Akten");
    ROW("i18ndcp", "i18ndcp('lyqtother', '@info:status', '%1 file', '%1 files', 1)", none, "1 Akte da");
    // Only the xi18n family interprets markup. Here the tags pass through to the result unchanged,
    // while in the xi18nc row below the same message has its file name in quotation marks.
    ROW("i18nc leaves markup alone", "i18nc('@info:status', 'Saved <filename>%1</filename>', 'a.txt')", none,
        "<filename>a.txt</filename> gespeichert");
    ROW("xi18n", "xi18n('<filename>a</filename>')", none, "„a“");
    ROW("xi18nc", "xi18nc('@info:status', 'Saved <filename>%1</filename>', 'a.txt')", none, "„a.txt“ gespeichert");
    // The sentence has no translation here but the quotation marks are German: the text of a
    // message and the pattern for its markup are looked up independently. The count 2 selects the
    // plural text and fills %1 in it.
    ROW("xi18np", "xi18np('<filename>%1</filename>', '<filename>%1 and more</filename>', 2)", none, "„2 and more“");
    ROW("xi18ncp", "xi18ncp('@info:status', '%1 file in <filename>%2</filename>', '%1 files in <filename>%2</filename>', 1, 'b')",
        none, "1 file in „b“");
    ROW("xi18nd", "xi18nd('lyqtother', '<filename>a</filename>')", none, "„a“");
    ROW("xi18ndc", "xi18ndc('lyqtother', '@info:status', '<filename>a</filename>')", none, "„a“");
    ROW("xi18ndp", "xi18ndp('lyqtother', '<filename>%1</filename>', '<filename>%1s</filename>', 3)", none, "„3s“");
    ROW("xi18ndcp", "xi18ndcp('lyqtother', '@info:status', '<filename>%1</filename>', '<filename>%1s</filename>', 1)",
        none, "„1“");
    // The argument is inserted as plain text. If '<b>' were read as markup, the result would lose
    // it or the message would be malformed; instead it is shown literally inside the quotation
    // marks.
    ROW("xi18nc escapes arguments", "xi18nc('@info:status', 'Saved <filename>%1</filename>', '<b>')", none,
        "„<b>“ gespeichert");

    // the domain property
    ROW("i18n from the property's domain", "i18n('Hello')", otherDomain, "Grüß dich");
    // The property takes precedence over the application domain, which answers the same call with
    // "Servus".
    ROW("i18nc from the property's domain", "i18nc('greeting', 'Hello')", otherDomain, "Grüß Gott");
    ROW("i18np from the property's domain", "i18np('%1 file', '%1 files', 4)", otherDomain, "4 Akten");
    ROW("i18ncp from the property's domain", "i18ncp('@info:status', '%1 file', '%1 files', 1)", otherDomain,
        "1 Akte da");
    // A domain in the call in turn takes precedence over the property: "Hallo" comes from
    // lyqttest, where the property's domain would have given "Grüß dich".
    ROW("i18nd keeps its own domain", "i18nd('lyqttest', 'Hello')", otherDomain, "Hallo");
    ROW("i18ndcp keeps its own domain", "i18ndcp('lyqttest', '@info:status', '%1 file in %2', '%1 files in %2', 1, 'x')",
        otherDomain, "1 Datei in x");

    // argument types
    ROW("int is localized", "i18n('n=%1', 1234567)", none, "n=1.234.567");
    ROW("double is localized", "i18n('x=%1', 2.5)", none, "x=2,5");
    ROW("string as it is", "i18n('s=%1', '1234567')", none, "s=1234567");
    ROW("boolean as its string form", "i18n('b=%1', true)", none, "b=true");
    // Undefined arguments are skipped before numbers are given out. Of the four passed, 'a' is the
    // first that counts and becomes %1, and 'b' becomes %2.
    ROW("undefined takes no number", "i18n('[%1|%2]', undefined, 'a', undefined, 'b')", none, "[a|b]");
    ROW("ten arguments", "i18n('%1%2%3%4%5%6%7%8%9|%10', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", none, "123456789|10");
    QTest::newRow("object cannot be converted")
        << QStringLiteral("i18n('o=%1', {})") << none << QStringLiteral("o=???")
        << QStringList{cannotConvert(QStringLiteral("QVariant(QJSValue, )"))};
    QTest::newRow("one warning per argument")
        << QStringLiteral("i18n('%1, %2, %3', Qt.point(1, 2), 'ok', [])") << none << QStringLiteral("???, ok, ???")
        << QStringList{cannotConvert(QStringLiteral("QVariant(QPointF, QPointF(1,2))")),
                       cannotConvert(QStringLiteral("QVariant(QJSValue, )"))};

    // the count of plural methods
    ROW("count from a numeric string", "i18np('%1 file', '%1 files', '3')", none, "3 Dateien");
    // Text that is not a number gives 0, and %1 then shows that 0 and not the text that was
    // passed. German uses the plural form for 0.
    ROW("count from other text is 0", "i18np('%1 file', '%1 files', 'many')", none, "0 Dateien");
    // QVariant rounds a double when converting it to an int, so 1.7 becomes 2 and selects the
    // plural; cutting it off would have given "1 Datei".
    ROW("count from a double goes through toInt()", "i18np('%1 file', '%1 files', 1.7)", none, "2 Dateien");
    ROW("count from a boolean", "i18np('%1 file', '%1 files', true)", none, "1 Datei");
    // With no count at all the methods behave as if 0 had been passed; the %1 in the text is still
    // filled.
    ROW("missing count is 0", "i18np('%1 file', '%1 files')", none, "0 Dateien");
    // The exception to skipping undefined arguments: the count's place is fixed. It becomes 0 as
    // %1, so 'x' stays %2 and does not move up.
    ROW("undefined count still takes %1", "i18ncp('@info:status', '%1 file in %2', '%1 files in %2', undefined, 'x')",
        none, "0 Dateien in x");
    // The count takes one of the ten optional parameters, which leaves nine for the text. It also
    // shows that %10 is read as one placeholder: it gives 'i', whereas %1 followed by a zero would
    // have given "20".
    ROW("count and nine arguments", "i18np('%1', '%1:%2%3%4%5%6%7%8%9%10', 2, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i')",
        none, "2:abcdefghi");
#undef ROW
}

// Evaluates one row. The warnings are compared for the quiet rows as well, so an unexpected
// message of the library's core category fails a row even when its text is right.
void tst_LyLocalizedContext::fromQml()
{
    QFETCH(QString, expression);
    QFETCH(QString, domainProperty);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    m_context.setTranslationDomain(domainProperty);
    QQmlExpression qml(m_engine.rootContext(), nullptr, expression);
    // Created just before the evaluation and after the property has been set, so that what it
    // collects belongs to the expression.
    LogCapture log;
    const QVariant result = qml.evaluate();
    // Comes before the text comparison because a QML error leaves an invalid result, which would
    // otherwise only show up as an empty string.
    QVERIFY2(!qml.hasError(), qPrintable(qml.error().toString()));
    QCOMPARE(result.toString(), expected);
    QCOMPARE(log.texts(LyTest::coreCategory), warnings);
}

// Arguments only C++ can hand over with their type intact. They separate the int and double paths,
// which use the locale's number form, from the remaining types, which do not.
void tst_LyLocalizedContext::typesQmlCannotPass_data()
{
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("expected");

    // QML turns these into numbers before they reach the method.
    QTest::newRow("char as a character") << QVariant::fromValue('x') << QStringLiteral("v=x");
    // No grouping dots, in contrast to the plain int in fromQml_data(), where 1234567 becomes
    // "1.234.567".
    QTest::newRow("64-bit integer as its string form")
        << QVariant::fromValue(Q_INT64_C(1234567890123)) << QStringLiteral("v=1234567890123");
    // The value is above the int maximum of 2147483647, so a detour through int could not give
    // these digits.
    QTest::newRow("unsigned as its string form") << QVariant::fromValue(4000000000u) << QStringLiteral("v=4000000000");
    QTest::newRow("QChar as its string form") << QVariant::fromValue(QChar(0x00DF)) << QStringLiteral("v=ß");
}

// Calls through the meta-object, which passes the QVariant on with its exact type and bypasses the
// conversions of the JavaScript engine.
void tst_LyLocalizedContext::typesQmlCannotPass()
{
    QFETCH(QVariant, argument);
    QFETCH(QString, expected);

    QString result;
    LogCapture log;
    // The argument types select the overload i18n(QString,QVariant). Object and caller are on the
    // same thread, so the call is direct and the result is filled in on return; false would mean
    // that no such method was found.
    QVERIFY(QMetaObject::invokeMethod(&m_context, "i18n", Q_RETURN_ARG(QString, result),
                                      Q_ARG(QString, QStringLiteral("v=%1")), Q_ARG(QVariant, argument)));
    QCOMPARE(result, expected);
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
}

// An empty string in a place where a text is required is refused with a warning that names the
// method called. The number in the warning is that of the leading texts: one for i18n, up to four
// for i18ndcp. The optional arguments, including the count, are not part of it.
void tst_LyLocalizedContext::emptyLeadingText_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("warning");

// The expression doubles as the row's name, so a failure shows directly which call it was.
#define ROW(expression, warning) QTest::newRow(expression) << QStringLiteral(expression) << QStringLiteral(warning)
    // The wording differs between methods and is compared exactly: i18n, i18nd and their xi18n
    // counterparts speak of parameters, the others of arguments.
    ROW("i18n('')", "i18n() needs at least one parameter");
    // An empty context is refused like an empty text; the call does not fall back to looking up
    // 'Hello' without a context.
    ROW("i18nc('', 'Hello')", "i18nc() needs at least two arguments");
    ROW("i18nc('greeting', '')", "i18nc() needs at least two arguments");
    ROW("i18np('', '%1 files', 2)", "i18np() needs at least two arguments");
    ROW("i18np('%1 file', '', 2)", "i18np() needs at least two arguments");
    ROW("i18ncp('', '%1 file', '%1 files', 2)", "i18ncp() needs at least three arguments");
    ROW("i18ncp('c', '%1 file', '', 2)", "i18ncp() needs at least three arguments");
    ROW("i18nd('', 'Hello')", "i18nd() needs at least two parameters");
    ROW("i18nd('lyqtother', '')", "i18nd() needs at least two parameters");
    ROW("i18ndc('lyqtother', '', 'Hello')", "i18ndc() needs at least three arguments");
    ROW("i18ndp('', '%1 file', '%1 files', 1)", "i18ndp() needs at least three arguments");
    ROW("i18ndcp('lyqtother', 'c', '', '%1 files', 1)", "i18ndcp() needs at least four arguments");
    ROW("i18ndcp('lyqtother', 'c', '%1 file', '', 1)", "i18ndcp() needs at least four arguments");
    ROW("xi18n('')", "xi18n() needs at least one parameter");
    ROW("xi18nc('', 'Hello')", "xi18nc() needs at least two arguments");
    ROW("xi18np('%1 file', '')", "xi18np() needs at least two arguments");
    ROW("xi18ncp('c', '', '%1 files')", "xi18ncp() needs at least three arguments");
    ROW("xi18nd('', 'Hello')", "xi18nd() needs at least two parameters");
    ROW("xi18ndc('lyqtother', 'c', '')", "xi18ndc() needs at least three arguments");
    ROW("xi18ndp('lyqtother', '', '%1 files')", "xi18ndp() needs at least three arguments");
    ROW("xi18ndcp('', 'c', '%1 file', '%1 files')", "xi18ndcp() needs at least four arguments");
#undef ROW
}

// Such a call is not an error for QML: the expression completes with an empty string and the
// mistake is visible only in the log.
void tst_LyLocalizedContext::emptyLeadingText()
{
    QFETCH(QString, expression);
    QFETCH(QString, warning);

    QQmlExpression qml(m_engine.rootContext(), nullptr, expression);
    LogCapture log;
    const QVariant result = qml.evaluate();
    QVERIFY(!qml.hasError());
    QCOMPARE(result.toString(), QString());
    // One warning and nothing from a conversion: no message was built.
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{warning});
}

// The same refusal for direct calls from C++. Here isNull() is used because comparing with
// QString() could not tell a null string from an empty one.
void tst_LyLocalizedContext::nullLeadingText()
{
    LogCapture log;
    QVERIFY(m_context.i18n(QString()).isNull());
    QVERIFY(m_context.i18nc(QString(), QStringLiteral("Hello")).isNull());
    // The domain, context and singular are present and only the plural is missing, so one missing
    // text among the four is enough.
    QVERIFY(m_context.xi18ndcp(otherDomain, QStringLiteral("c"), QStringLiteral("a"), QString(), 3).isNull());
    // An argument is never consulted once a leading text is missing.
    QVERIFY(m_context.i18n(QString(), QVariant::fromValue(QPointF(1, 2))).isNull());
    // Four calls, four warnings in the order of the calls. The QPointF adds none, although
    // fromQml_data() shows that it causes a warning once it is converted.
    QCOMPARE(log.texts(LyTest::coreCategory),
             (QStringList{QStringLiteral("i18n() needs at least one parameter"),
                          QStringLiteral("i18nc() needs at least two arguments"),
                          QStringLiteral("xi18ndcp() needs at least four arguments"),
                          QStringLiteral("i18n() needs at least one parameter")}));
}

// Bindings that called the context object, directly, through a function or in a nested
// object, and a qsTr() binding answered by the bridge, follow setLanguages() and
// clearLanguages() with nothing else called and nothing read in the QML; a change made on
// another thread arrives through the event loop.
void tst_LyLocalizedContext::bindingsFollowLanguages()
{
    // Makes qsTr() look in the library's catalogs. It must be installed before the component is
    // created below, because the first evaluation of the bindings already has to give German
    // texts.
    LyLocalizedTranslator bridge;
    bridge.setTranslationDomain(QStringLiteral("lyqttest"));
    // For qsTr() the translation context is the base name of the QML document. "Live" therefore
    // has to match the URL "Live.qml" given to setData() below.
    bridge.addContextToMonitor(QStringLiteral("Live"));
    QCoreApplication::installTranslator(&bridge);
    QQmlComponent component(&m_engine);
    // The source is taken from this string and nothing is read from the URL, which serves only as
    // the document's name. The properties cover the different routes to the context object, and
    // "plural" also depends on a property of its own.
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "    property int count: 2\n"
                      "    function hello() { return i18nc('greeting', 'Hello') }\n"
                      "    property string direct: i18n('Open')\n"
                      "    property string plural: i18np('%1 file', '%1 files', count)\n"
                      "    property string viaFunction: hello()\n"
                      "    property string title: qsTr('Hello')\n"
                      "    property QtObject inner: QtObject { property string text: xi18nc('@info:status', 'Saved <filename>%1</filename>', 'a') }\n"
                      "}\n",
                      QUrl(QStringLiteral("file:///live/Live.qml")));
    // The object returned by create() belongs to the caller. It is declared after the bridge and
    // the component, so it is destroyed before them.
    const std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QObject *inner = page->property("inner").value<QObject *>();
    QVERIFY(inner);
    // Only reads the values the properties currently hold. Reading does not evaluate a binding
    // again, so a new text here means that the language change itself reached the binding.
    const auto texts = [&] {
        return QStringList{page->property("direct").toString(), page->property("plural").toString(),
                           page->property("viaFunction").toString(), page->property("title").toString(),
                           inner->property("text").toString()};
    };
    const QStringList german{QStringLiteral("Öffnen"), QStringLiteral("2 Dateien"), QStringLiteral("Servus"),
                             QStringLiteral("Hallo"), QStringLiteral("„a“ gespeichert")};
    // What the page shows when no catalog applies: the source texts, and for the file name the
    // English quotation marks U+2018 and U+2019 in place of the German ones.
    const QStringList source{QStringLiteral("Open"), QStringLiteral("2 files"), QStringLiteral("Hello"),
                             QStringLiteral("Hello"), QStringLiteral("Saved \u2018a\u2019")};
    QCOMPARE(texts(), german);

    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
    // Compared without running the event loop: after a change made on the application's thread the
    // bindings are up to date as soon as setLanguages() returns.
    QCOMPARE(texts(), source);
    // The bindings still depend on their other inputs.
    page->setProperty("count", 1);
    // The count of 1 now selects the singular, still in the language that was set last. Being
    // evaluated again for a language change must not cost a binding its ordinary dependencies.
    QCOMPARE(page->property("plural").toString(), QStringLiteral("1 file"));

    LyLocalizedString::setLanguages({QStringLiteral("de")});
    // The count is still 1, so this one binding is compared alone; the list of German texts is
    // written for a count of 2, which is restored next.
    QCOMPARE(page->property("plural").toString(), QStringLiteral("1 Datei"));
    page->setProperty("count", 2);
    QCOMPARE(texts(), german);

    // The test runs without a language of its own in the environment: the list it was
    // created with holds no catalog's language.
    LyLocalizedString::clearLanguages();
    QCOMPARE(texts(), source);

    // From a thread of its own: in effect for conversions at once, shown once the
    // application's thread has run its events.
    QThread *worker = QThread::create([] { LyLocalizedString::setLanguages({QStringLiteral("de")}); });
    worker->start();
    // Blocks this thread without handling events. The notice from the worker cannot be delivered
    // meanwhile, which makes the comparison with the old texts below reliable and not a matter of
    // timing.
    QVERIFY(worker->wait(10000));
    // The thread has finished at this point, as it must have: a QThread may not be destroyed while
    // it is still running.
    delete worker;
    QCOMPARE(texts(), source);
    // Keeps handling events until the texts match or the time runs out. It is this event
    // processing that lets the pending notice through.
    QTRY_COMPARE(texts(), german);
    // installTranslator() does not take ownership, and the bridge is a local object. Taking it out
    // here ends its effect on qsTr() before the next test.
    QCoreApplication::removeTranslator(&bridge);
}

// The expected output is the probe's two lines: the binding's text under "de", then its text after
// the switch to "en_US". "Öffnen" followed by "Open" means that the binding followed, "Öffnen"
// twice that it kept its first value.
void tst_LyLocalizedContext::bindingLibrary_data()
{
    QTest::addColumn<bool>("besideTheLibrary");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("beside the core library") << true << QStringLiteral("Öffnen\nOpen\n") << QStringList();
    // Installed without it: the bindings keep their text, with one warning that says so.
    QTest::newRow("missing")
        << false << QStringLiteral("Öffnen\nÖffnen\n")
        << QStringList{QStringLiteral("oru.i18n: Cannot load the QML binding library, QML bindings will not follow "
                                      "language changes:")};
}

// The QML binding library is found beside the core library, with nothing in the
// environment; without it a process still runs and says once what it misses.
void tst_LyLocalizedContext::bindingLibrary()
{
    QFETCH(bool, besideTheLibrary);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    // The child gets this process's environment with additions, so it finds Qt and its plugins in
    // the same way as this test does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Puts the category at the start of each message. The filter on the probe's error output below
    // depends on it.
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    // Declared outside the condition because the directory is deleted together with this object,
    // and it has to exist until the probe has finished.
    QTemporaryDir alone;
    if (!besideTheLibrary) {
        // A copy of the core library in a directory of its own comes before the build's
        // (LD_LIBRARY_PATH before the run path), and has no binding library beside it.
        QVERIFY(alone.isValid());
        // The copy is stored under the library's SONAME, since that is the name the dynamic loader
        // searches for when it starts the probe.
        QVERIFY(QFile::copy(QStringLiteral(LYTEST_CORE_LIBRARY), alone.filePath(QStringLiteral(LYTEST_CORE_SONAME))));
        // Replaces an inherited value and does not extend it, so the copy's directory is the only
        // one searched ahead of the run path.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), alone.path());
    }
    QProcess probe;
    probe.setProcessEnvironment(env);
    // The probe needs the catalog directory as its first argument and leaves with 2 if it is
    // absent.
    probe.start(QStringLiteral(LYTEST_BINDING_PROBE), {QStringLiteral(LYTEST_LOCALE_DIR)});
    QVERIFY(probe.waitForFinished(30000));
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    // An exit code of 3 would mean that the QML component could not be created. In the row without
    // the binding library, 0 shows that its absence does not keep the QML from loading.
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), expected);
    // The library's warnings, each followed by the loader's own reason, which varies.
    QStringList found;
    const QStringList lines = errors.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Messages of other categories, from Qt for instance, are left out, so they can neither
        // fail the test nor be mistaken for the expected warning.
        if (line.startsWith(QLatin1String(LyTest::coreCategory)))
            found << line;
    }
    // The sizes are compared first because the loop below uses the same index for both lists.
    QCOMPARE(found.size(), warnings.size());
    // Only the fixed beginning is compared, up to the space and the opening quotation mark of the
    // loader's reason. The reason depends on the system and its paths, and the whole line is
    // printed if the comparison fails.
    for (qsizetype i = 0; i < found.size(); ++i)
        QVERIFY2(found[i].startsWith(warnings[i] + QLatin1String(" \"")), qPrintable(found[i]));
}

// A QCoreApplication is enough, since the QML used here is limited to QtQml and opens no window.
// It also provides the event loop that the change from another thread relies on.
QTEST_GUILESS_MAIN(tst_LyLocalizedContext)
#include "tst_lylocalizedcontext.moc"
