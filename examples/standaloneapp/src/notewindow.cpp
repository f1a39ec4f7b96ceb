#include "notewindow.h"

#include <LyLocalizedString>

#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// A language as its speakers name it, the same whatever the window's language is; the
// code where Qt knows no name for it.
QString nativeName(const QString &code)
{
    const QLocale locale(code);
    const QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    return name.isEmpty() ? code : name;
}
}

NoteWindow::NoteWindow(int notes, QWidget *parent)
    : QWidget(parent)
    , m_notes(notes)
    , m_menuBar(new QMenuBar(this))
    , m_languageMenu(new QMenu(this))
    , m_languages(new QActionGroup(this))
    , m_count(new QLabel(this))
    , m_author(new QLabel(this))
    , m_status(new QLabel(this))
    , m_save(new QPushButton(this))
    , m_quit(new QPushButton(this))
    , m_search(new QPushButton(this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("window"));
    m_count->setObjectName(QStringLiteral("count"));
    m_author->setObjectName(QStringLiteral("author"));
    m_status->setObjectName(QStringLiteral("status"));
    m_save->setObjectName(QStringLiteral("save"));
    m_quit->setObjectName(QStringLiteral("quit"));
    m_search->setObjectName(QStringLiteral("search"));
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));

    // Every language the catalogs offer, the source language (en_US) among them.
    QStringList codes = LyLocalizedString::availableApplicationTranslations().values();
    std::sort(codes.begin(), codes.end());
    for (const QString &code : std::as_const(codes)) {
        QAction *action = m_languageMenu->addAction(nativeName(code));
        action->setData(code);
        action->setCheckable(true);
        m_languages->addAction(action);
        // The one call: the window and its QML part follow by themselves.
        connect(action, &QAction::triggered, this, [code] {
            LyLocalizedString::setLanguages({code});
            followLayoutDirection();
        });
    }
    m_menuBar->addMenu(m_languageMenu);
    m_layout->setMenuBar(m_menuBar);

    for (QWidget *w : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_author),
                       static_cast<QWidget *>(m_status), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_quit), static_cast<QWidget *>(m_search)})
        m_layout->addWidget(w);
    retranslateUi();
}

void NoteWindow::retranslateUi()
{
    //: The window title
    setWindowTitle(tr("Notes"));
    m_languageMenu->setTitle(lyi18nc("@title:menu", "&Language").toString());
    m_count->setText(lyi18np("%1 note", "%1 notes").subs(m_notes).toString());
    m_author->setText(lyi18nc("@label", "Author: %1").subs(QStringLiteral("Bruno")).toString());
    m_status->setText(lyxi18nc("@info:status", "Saved to <filename>%1</filename>")
                          .subs(QStringLiteral("/tmp/notes.txt"))
                          .toString());
    // TRANSLATORS: Keep the accelerator marker (&) on a letter of the word.
    m_save->setText(lyi18nc("@action:button", "&Save").toString());
    m_save->setToolTip(lyxi18nc("@info:tooltip", "Press <shortcut>Ctrl+S</shortcut> to save").toString());
    m_quit->setText(lyi18nc("@action:button", "&Quit").toString());
    m_search->setText(tr("Search", "verb"));
    checkCurrentLanguage();
}

// The entry of the first preferred language that has a catalog; a catalog for the bare
// language (fr) serves a regional preference (fr_FR).
void NoteWindow::checkCurrentLanguage()
{
    const QStringList preferred = LyLocalizedString::languages();
    for (const QString &language : preferred) {
        QAction *action = languageAction(language);
        if (!action)
            action = languageAction(language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('@'), 0, 0));
        if (action) {
            action->setChecked(true);
            return;
        }
    }
    if (QAction *checked = m_languages->checkedAction())
        checked->setChecked(false);
}

QAction *NoteWindow::languageAction(const QString &code) const
{
    const QList<QAction *> actions = m_languages->actions();
    for (QAction *action : actions) {
        if (action->data().toString() == code)
            return action;
    }
    return nullptr;
}

void NoteWindow::followLayoutDirection()
{
    // The application has no catalog of a right-to-left language: only the
    // pseudo-language turns the window, and a switch away from it turns it back.
    const Qt::LayoutDirection direction = LyLocalizedString::pseudoLanguageDirection();
    QApplication::setLayoutDirection(direction == Qt::LayoutDirectionAuto ? Qt::LeftToRight : direction);
}

void NoteWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

QStringList NoteWindow::texts() const
{
    return {windowTitle(), m_count->text(), m_author->text(), m_status->text(),
            m_save->text(), m_save->toolTip(), m_quit->text(), m_search->text()};
}

void NoteWindow::setPage(QObject *page)
{
    m_page = page;
    // The part's bindings are evaluated again when the languages change; its "texts"
    // property then says so.
    const QMetaProperty texts = page->metaObject()->property(page->metaObject()->indexOfProperty("texts"));
    const QMetaMethod update = metaObject()->method(metaObject()->indexOfSlot("showPageTexts()"));
    connect(page, texts.notifySignal(), this, update);
    showPageTexts();
}

void NoteWindow::showPageTexts()
{
    const QStringList texts = m_page->property("texts").toStringList();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i == m_pageLabels.size()) {
            auto *label = new QLabel(this);
            label->setObjectName(QStringLiteral("page%1").arg(i));
            m_layout->addWidget(label);
            m_pageLabels.append(label);
        }
        m_pageLabels[i]->setText(texts[i]);
    }
}
