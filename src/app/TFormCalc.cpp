/*
 * A calculator window that stays on top and is not modal, with an input editor on the left and a
 * read-only results editor on the right. instance keeps one window per program through a static
 * guarded pointer, and Execute shows and focuses it. Calculate hands the plain text and the
 * session to CalcRunner. It writes each result line as its own paragraph formatted by the line's
 * style, and remembers the last non-empty type for the label; a compile error appears in a warning
 * box. Enter in the input runs Calculate through an event filter, Esc closes the window and F1
 * opens help.
 */
#include "TFormCalc.h"

#include "CalcRunner.h"
#include "MessageContext.h"
#include "ShellPictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kv::app {

TFormCalc::TFormCalc(const kv::lang::WorkstationSession *session, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , session_(session)
{
    setObjectName(QStringLiteral("FormCalc"));
    setWindowTitle(QStringLiteral("Формульный калькулятор"));
    setWindowIcon(ShellPictures::icon(Glyph::Calculator));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(false); // a paste brings plain text only
    RichEdit1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    RichEdit1->setPlaceholderText(QStringLiteral("Например: 1250 * 20 / 120"));
    // The filter lets Enter in the input editor reach Calculate before QTextEdit would insert a
    // line break.
    RichEdit1->installEventFilter(this);
    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setReadOnly(true);
    RichEdit2->setStyleSheet(QStringLiteral("QTextEdit { background: #fbfbf3; }"));
    auto *splitter = new QSplitter(this);
    splitter->addWidget(RichEdit1);
    splitter->addWidget(RichEdit2);
    splitter->setStretchFactor(0, 1);
    // The input side takes any extra width when resizing, because its stretch factor is 1, and
    // starts at 300 pixels against 151 for the results.
    splitter->setSizes({300, 151});
    LabelType = new QLabel(this);
    LabelType->setStyleSheet(QStringLiteral("color: #555;"));

    BitBtnCalc = new QPushButton(QStringLiteral("Расчитать"), this);
    BitBtnClear = new QPushButton(QStringLiteral("Очистить"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Справка"), this);
    BitBtnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(BitBtnCalc, &QPushButton::clicked, this, &TFormCalc::Calculate);
    connect(BitBtnClear, &QPushButton::clicked, this, [this] {
        RichEdit1->clear();
        RichEdit1->setFocus();
    });
    connect(BitBtnHelp, &QPushButton::clicked, this,
        [] { kv::common::MessageContext::openHelp(QStringLiteral("FormCalc")); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelType, 1);
    for (QPushButton *b : {BitBtnCalc, BitBtnClear, BitBtnHelp, BitBtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(520, 300);
}

TFormCalc *TFormCalc::instance(const kv::lang::WorkstationSession &session, QWidget *parent)
{
    // QPointer becomes null when the window is destroyed, so a destroyed window is created anew on
    // the next call; until then the session and parent of the first call stay with it.
    static QPointer<TFormCalc> calc;
    if (!calc)
        calc = new TFormCalc(&session, parent);
    return calc;
}

void TFormCalc::Execute()
{
    show();
    raise();
    activateWindow();
    RichEdit1->setFocus();
}

void TFormCalc::Calculate()
{
    const CalcResult result = CalcRunner::run(RichEdit1->toPlainText(), session_);
    // Blank input leaves the results and the type label exactly as they were.
    if (RichEdit1->toPlainText().trimmed().isEmpty())
        return;
    // The results are rebuilt from scratch on every run.
    RichEdit2->clear();
    QTextCursor cursor(RichEdit2->document());
    bool first = true;
    for (const CalcLine &line : result.lines) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        switch (line.style) {
        case CalcLine::Style::Number:
        case CalcLine::Style::Logic:
            f.setFontWeight(QFont::Bold);
            break;
        case CalcLine::Style::String:
        case CalcLine::Style::Error:
            f.setForeground(Qt::red);
            break;
        case CalcLine::Style::Date:
            f.setForeground(QColor(0, 128, 0));
            f.setFontFamilies({QStringLiteral("Times New Roman")});
            break;
        case CalcLine::Style::Normal:
            break;
        }
        // A new block is opened before every line except the first, so n lines give n paragraphs
        // with no empty one at the end.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line.text, f);
        // lastType_ survives between runs: if no line of this run carries a type, the label still
        // shows the previous run's type.
        if (!line.type.isEmpty())
            lastType_ = line.type;
    }
    LabelType->setText(lastType_.isEmpty() ? QString() : QStringLiteral("Тип результата: ") + lastType_);
    if (!result.compileError.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Формульный калькулятор"), result.compileError);
}

QString TFormCalc::resultsText() const
{
    return RichEdit2->toPlainText();
}

bool TFormCalc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter calculates; Shift+Enter starts a new line of the program.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            Calculate();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCalc::keyPressEvent(QKeyEvent *event)
{
    // Without WA_DeleteOnClose, close only hides the window, so instance returns the same one with
    // its text next time.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        kv::common::MessageContext::openHelp(QStringLiteral("FormCalc"));
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::app
