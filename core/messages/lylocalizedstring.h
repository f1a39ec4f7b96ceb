#ifndef LYLOCALIZEDSTRING_H
#define LYLOCALIZEDSTRING_H

#include "lyi18n_export.h"
#include "lyuit.h"

#include <QByteArray>
#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

/*!
    \file lylocalizedstring.h
    The translatable message value LyLocalizedString and the sixteen creation functions
    lyi18n() ... lyxi18ndcp() that make it.
*/

class LyLocalizedStringPrivate;

/*!
    A translatable message: the source text as written in the program, an optional
    context and plural text, the translation domain and the arguments to substitute.

    Building a value looks nothing up; toString() resolves it in the user's languages.
    Every modifier is const and returns a new value, so one message can be refined into
    several variants.
*/
class LYI18N_EXPORT LyLocalizedString
{
public:
    /*!
        Constructs an empty message: isEmpty() is true, and converting it gives a null
        string with a warning.
    */
    LyLocalizedString();
    /*!
        Constructs a message of \a domain with the disambiguating \a context, the singular
        \a text and the \a plural text, all UTF-8. A null pointer leaves a field absent; an
        empty string keeps it present but empty (conversion warns about an empty context or
        plural). \a markupAware marks the texts as carrying semantic markup. Every creation
        function is a shorthand for this constructor.
    */
    LyLocalizedString(const char *domain, const char *context, const char *text, const char *plural,
                      bool markupAware);
    //! Constructs a copy of \a other; the two share no state.
    LyLocalizedString(const LyLocalizedString &other);
    //! Makes this message a copy of \a other.
    LyLocalizedString &operator=(const LyLocalizedString &other);
    /*!
        Constructs a message from \a other by taking over its record, without copying or
        allocating. \a other is left moved-from: it holds no record, and may only be
        destroyed, assigned to (by copy or move) or copied, which gives an empty message.
    */
    LyLocalizedString(LyLocalizedString &&other) noexcept;
    //! Makes this message \a other by exchanging their records: \a other holds what this
    //! message held before, so it stays a usable value unless this one was moved-from.
    LyLocalizedString &operator=(LyLocalizedString &&other) noexcept;
    //! Destroys the message.
    ~LyLocalizedString();

    /*!
        Returns the message translated, with its arguments substituted and its markup rendered.

        The domain is the message's own, else applicationDomain(); the languages are the
        message's own (withLanguages()), else the process-wide languages(). They are tried in
        order until one has a translation; the source language en_US ends the walk. Without a
        translation the source text is used, the singular exactly when the plural number is 1.
        Conversion never fails: problems are logged on the "oru.i18n" category.
    */
    QString toString() const;
    //! Like toString(), but translates from \a domain even when the message has a domain of
    //! its own; a null pointer means the application domain.
    QString toString(const char *domain) const;
    //! Like toString(), in \a languages; an empty list means the process-wide languages(),
    //! not the message's own.
    QString toString(const QStringList &languages) const;
    //! Like toString(), rendering the markup into \a format.
    QString toString(Lyuit::VisualFormat format) const;

    //! Returns true when the singular text is null or empty; context and plural do not count.
    [[nodiscard]] bool isEmpty() const;
    //! Returns the singular source text as given: not decoded, arguments not substituted.
    [[nodiscard]] QByteArray untranslatedText() const;

    //! Returns a copy translated into \a languages, in order of preference; an empty list
    //! returns to the process-wide languages().
    [[nodiscard]] LyLocalizedString withLanguages(const QStringList &languages) const;
    //! Returns a copy translated from \a domain; a null pointer means the application domain
    //! current at conversion.
    [[nodiscard]] LyLocalizedString withDomain(const char *domain) const;
    //! Returns a copy whose markup is rendered into \a format; Lyuit::FormatUndefined lets
    //! the UI marker of the context decide.
    [[nodiscard]] LyLocalizedString withFormat(Lyuit::VisualFormat format) const;

    // Each subs() has an overload for temporaries, so that a chain such as
    // lyi18n(...).subs(a).subs(b) moves the record along instead of copying it; the
    // temporary is left moved-from. Every modifier's result is the only thing it does,
    // so discarding one is a mistake the compiler reports ([[nodiscard]]).

    //! \name Integer arguments
    //@{
    /*!
        Returns a copy with the integer \a a as the next argument: the n-th subs() call
        fills the placeholder \%n. The number is formatted at once with the digits and
        group separators of the default QLocale, in \a base, padded to \a fieldWidth with
        \a fillChar (a negative width pads on the right).

        The first integer given to a plural message also selects the plural form: its
        magnitude for signed types. Later integers, and arguments of other types, never
        change it.
    */
    [[nodiscard]] LyLocalizedString subs(int a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(int a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(uint a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(uint a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(long a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(long a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(ulong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(ulong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(qlonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(qlonglong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(qulonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(qulonglong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    //@}
    //! \name Floating-point arguments
    //@{
    /*!
        Returns a copy with the number \a a as the next argument, formatted at once with the
        default QLocale in \a format ('e', 'f', 'g', ...) with \a precision, padded to
        \a fieldWidth with \a fillChar. It never selects the plural form.
    */
    [[nodiscard]] LyLocalizedString subs(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                           QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                           QChar fillChar = QLatin1Char(' ')) &&;
    //@}
    //! \name Character arguments
    //@{
    /*!
        Returns a copy with the character \a a as the next argument, padded to \a fieldWidth
        with \a fillChar.
    */
    [[nodiscard]] LyLocalizedString subs(QChar a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(QChar a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;
    //@}
    //! \name Text arguments
    //@{
    /*!
        Returns a copy with the text \a a as the next argument, padded to \a fieldWidth with
        \a fillChar. In a markup-aware message the text is escaped, so it is shown as
        written and never read as markup.
    */
    [[nodiscard]] LyLocalizedString subs(const QString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(const QString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;
    //@}
    //! \name Message arguments
    //@{
    /*!
        Returns a copy with the message \a a as the next argument. It is translated when this
        message is converted, in this message's languages and format and in its own domain,
        then padded to \a fieldWidth with \a fillChar. A markup-aware message inside a
        markup-aware message is inserted unescaped, and its markup is rendered with the
        outer text.
    */
    [[nodiscard]] LyLocalizedString subs(const LyLocalizedString &a, int fieldWidth = 0,
                           QChar fillChar = QLatin1Char(' ')) const &;
    //! \overload
    [[nodiscard]] LyLocalizedString subs(const LyLocalizedString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;
    //@}

    //! Returns a copy in which the dynamic context \a key holds \a value, for scripted
    //! translations to read.
    [[nodiscard]] LyLocalizedString inContext(const QString &key, const QString &value) const;
    //! Returns a copy marked for relaxed substitution, whose translations may drop or add
    //! placeholders. Substitution never reports a mismatch, so the mark records intent only.
    [[nodiscard]] LyLocalizedString relaxSubs() const;
    //! Returns a copy converted as plain text: markup not rendered, arguments not escaped.
    [[nodiscard]] LyLocalizedString ignoreMarkup() const;

    //! Sets the domain of every message that carries none, for every later conversion.
    static void setApplicationDomain(const QByteArray &domain);
    //! Returns the application domain; null until setApplicationDomain() is called.
    [[nodiscard]] static QByteArray applicationDomain();
    //! Returns the process-wide languages, in order of preference.
    [[nodiscard]] static QStringList languages();
    /*!
        Replaces the process-wide languages with \a languages, taken as given: no variants
        are added and no code is checked. With an empty list, every message without languages
        of its own shows its source text.

        The list decides the catalogs that messages, markup patterns and key names, the Qt
        translator bridge and translated country names are answered from. It does not change
        number formatting in subs(), which follows the default QLocale, nor Qt's own
        translations, which are installed for the system locale at start-up.

        Once the list is in effect the application is told, as QCoreApplication::installTranslator()
        does: the application object, when there is one, receives QEvent::LanguageChange
        (QApplication passes it on to every widget), QML bindings that called an
        LyLocalizedContext are evaluated again, and their engines retranslate. Called on
        another thread than the application's, the notice is delivered on the application's
        thread.
    */
    static void setLanguages(const QStringList &languages);
    //! Restores the languages derived from LANGUAGE, LC_ALL, LC_MESSAGES, LANG and the
    //! system locale on first use; the environment is not read again. The application is
    //! told as by setLanguages().
    static void clearLanguages();

    //! Returns true when the application domain has a catalog for \a language, and for en_US.
    [[nodiscard]] static bool isApplicationTranslatedInto(const QString &language);
    //! Returns the languages the application domain has catalogs for, with en_US; empty while
    //! no application domain is set.
    [[nodiscard]] static QSet<QString> availableApplicationTranslations();
    //! Returns the languages \a domain has catalogs for, with en_US; empty for an empty domain.
    [[nodiscard]] static QSet<QString> availableDomainTranslations(const QByteArray &domain);
    /*!
        Returns the path of the translated variant of \a filePath for the first of
        languages() that has one, "l10n/<language>/<name>" beside the file, or \a filePath
        itself when there is none.
    */
    [[nodiscard]] static QString localizedFilePath(const QString &filePath);

    /*!
        Registers \a path, holding "<language>/LC_MESSAGES/<domain>.mo", as the locale
        directory of \a domain, searched before the system's directories. It replaces an
        earlier registration; catalogs already opened keep their file.
    */
    static void addDomainLocaleDir(const QByteArray &domain, const QString &path);
    /*!
        Returns \a label without accelerator markers: an ampersand before a letter or digit
        goes, a doubled ampersand becomes one, and in labels of East Asian scripts a
        parenthesised marker such as "(&F)" goes too.
    */
    [[nodiscard]] static QString removeAcceleratorMarker(const QString &label);

    /*!
        \name Pseudo-languages
        Two languages that need no catalog, for testing an application before any
        translator starts. Chosen like any language (setLanguages(), withLanguages(),
        \c LANGUAGE, the Qt translator bridge, the QML context object), they answer every
        message where they stand in the language list, as a catalog that has every message
        would:

        - \c en_XA, accented and expanded: every letter is replaced by an accented look-alike
          ("Ōƥéñ ƒîļé"), the text is lengthened by about 30 to 50 percent (more for short
          texts) with filler words, and framed by "[" and "]", so that untranslatable text,
          clipping and truncation show.
        - \c ar_XB, right to left: every word is mirrored with the Unicode bidirectional
          controls and the text is marked right to left, so that layouts, alignment and
          concatenations show their direction faults; what is put into a text (the
          arguments of its placeholders, the content of code-like tags) is isolated
          (U+2068 ... U+2069), so that it reads as written. Switch the application's layout
          direction with pseudoLanguageDirection().

        Placeholders, the substituted arguments, markup tags and entity references,
        accelerator markers, the content of code-like tags (\c filename, \c shortcut,
        \c command, ...) and a scripted part are kept; the plural form follows the source
        text's rule (singular exactly when the number is 1). The library's own markup
        patterns and key names are pseudo-translated too, without a frame of their own, so a
        rendered \c filename shows the pseudo-language's quotation marks.
    */
    //@{
    //! Returns true when \a language is one of the pseudo-languages, \c en_XA or \c ar_XB.
    static bool isPseudoLanguage(const QString &language);
    //! Returns the layout direction the pseudo-language \a language wants: Qt::LeftToRight
    //! for \c en_XA, Qt::RightToLeft for \c ar_XB, and Qt::LayoutDirectionAuto for any
    //! language that is not a pseudo-language.
    static Qt::LayoutDirection pseudoLanguageDirection(const QString &language);
    /*!
        Returns the layout direction of the first pseudo-language in the process-wide
        languages(), or Qt::LayoutDirectionAuto when the list reaches none before the source
        language en_US. An application applies it after the languages are set, at start-up
        and in its language switch (here turning back to left to right otherwise):
        \code
        const Qt::LayoutDirection direction = LyLocalizedString::pseudoLanguageDirection();
        QGuiApplication::setLayoutDirection(direction == Qt::LayoutDirectionAuto ? Qt::LeftToRight : direction);
        \endcode
    */
    static Qt::LayoutDirection pseudoLanguageDirection();
    //@}

private:
    friend class LyLocalizedStringPrivate;
    // Not const: moves and the overloads for temporaries hand the record over to another
    // value. Null only in a moved-from value.
    LyLocalizedStringPrivate *d;
};

/*!
    \name Creation functions
    Each returns a new message and looks nothing up; the texts are UTF-8, and a null
    pointer leaves a field absent. Without a domain parameter, a message translates from
    the application domain current at conversion. The lyxi18n family makes markup-aware
    messages. For plural messages, the first integer given to subs() selects the form.
*/
//@{
//! Returns a message with the source \a text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18n(const char *text);
//! Returns a message with the source \a text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18nc(const char *context, const char *text);
//! Returns a message with a \a singular and a \a plural source text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18np(const char *singular, const char *plural);
//! Returns a message with a \a singular and a \a plural source text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18ncp(const char *context, const char *singular, const char *plural);
//! Returns a message of \a domain with the source \a text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18nd(const char *domain, const char *text);
//! Returns a message of \a domain with the source \a text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18ndc(const char *domain, const char *context, const char *text);
//! Returns a message of \a domain with a \a singular and a \a plural source text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18ndp(const char *domain, const char *singular, const char *plural);
//! Returns a message of \a domain with a \a singular and a \a plural source text in
//! \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyi18ndcp(const char *domain, const char *context, const char *singular,
                                          const char *plural);
//! Returns a markup-aware message with the source \a text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18n(const char *text);
//! Returns a markup-aware message with the source \a text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18nc(const char *context, const char *text);
//! Returns a markup-aware message with a \a singular and a \a plural source text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18np(const char *singular, const char *plural);
//! Returns a markup-aware message with a \a singular and a \a plural source text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18ncp(const char *context, const char *singular, const char *plural);
//! Returns a markup-aware message of \a domain with the source \a text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18nd(const char *domain, const char *text);
//! Returns a markup-aware message of \a domain with the source \a text in \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18ndc(const char *domain, const char *context, const char *text);
//! Returns a markup-aware message of \a domain with a \a singular and a \a plural source text.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18ndp(const char *domain, const char *singular, const char *plural);
//! Returns a markup-aware message of \a domain with a \a singular and a \a plural source text in
//! \a context.
[[nodiscard]] LYI18N_EXPORT LyLocalizedString lyxi18ndcp(const char *domain, const char *context, const char *singular,
                                           const char *plural);
//@}

#endif
