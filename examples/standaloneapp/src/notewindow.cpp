/*
 * Builds a column of labels and buttons whose texts are looked up once, in the constructor, so the
 * application domain, its locale directory and the translator must be set up before a window is
 * created. The texts can then be read back as a list, and further labels can be appended below.
 */
#include "notewindow.h"

#include <LyLocalizedString>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoteWindow::NoteWindow(int notes, QWidget *parent)
    : QWidget(parent)
    , m_count(new QLabel(this))
    , m_author(new QLabel(this))
    , m_status(new QLabel(this))
    , m_save(new QPushButton(this))
    , m_quit(new QPushButton(this))
    , m_search(new QPushButton(this))
    , m_layout(new QVBoxLayout(this))
{
    // The screenshot report prints these names as line keys and skips any child widget without
    // one.
    setObjectName(QStringLiteral("window"));
    m_count->setObjectName(QStringLiteral("count"));
    m_author->setObjectName(QStringLiteral("author"));
    m_status->setObjectName(QStringLiteral("status"));
    m_save->setObjectName(QStringLiteral("save"));
    m_quit->setObjectName(QStringLiteral("quit"));
    m_search->setObjectName(QStringLiteral("search"));

    //: The window title
    setWindowTitle(tr("Notes"));
    // The number picks the plural form as well as filling %1: 3 gives "3 notes" in English.
    m_count->setText(lyi18np("%1 note", "%1 notes").subs(notes).toString());
    m_author->setText(lyi18nc("@label", "Author: %1").subs(QStringLiteral("Bruno")).toString());
    m_status->setText(lyxi18nc("@info:status", "Saved to <filename>%1</filename>")
                          .subs(QStringLiteral("/tmp/notes.txt"))
                          .toString());
    // TRANSLATORS: Keep the accelerator marker (&) on a letter of the word.
    m_save->setText(lyi18nc("@action:button", "&Save").toString());
    m_save->setToolTip(lyxi18nc("@info:tooltip", "Press <shortcut>Ctrl+S</shortcut> to save").toString());
    m_quit->setText(lyi18nc("@action:button", "&Quit").toString());
    // The second argument is a disambiguation for translators and is not displayed.
    m_search->setText(tr("Search", "verb"));

    // The casts give the braced list one element type, which mixed QLabel and QPushButton pointers
    // would not.
    for (QWidget *w : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_author),
                       static_cast<QWidget *>(m_status), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_quit), static_cast<QWidget *>(m_search)})
        m_layout->addWidget(w);
}

QStringList NoteWindow::texts() const
{
    return {windowTitle(), m_count->text(), m_author->text(), m_status->text(),
            m_save->text(), m_save->toolTip(), m_quit->text(), m_search->text()};
}

void NoteWindow::addPageTexts(const QStringList &texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts[i], this);
        // Numbering restarts at page0 on each call, so a second call would repeat names.
        label->setObjectName(QStringLiteral("page%1").arg(i));
        m_layout->addWidget(label);
    }
}
