#include "TFormSetupColor.h"

#include "ColourRulesText.h"
#include "DocsHost.h"
#include "EnterMovesFocus.h"
#include "ErrorText.h"
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "MessageDialogs.h"
#include "TDMform.h"
#include "Table.h"
#include "ui_TFormSetupColor.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <utility>

namespace kv::docs {

namespace {

constexpr int kHelpTopic = 39;

} // namespace

QString TFormSetupColor::windowName(const QString &kind)
{
    // E.g. kind " org" gives "FormSetupColorORG", one window per kind whatever the case or blanks.
    return QStringLiteral("FormSetupColor") + kind.trimmed().toUpper();
}

void TFormSetupColor::Execute(DocsHost &host, const QString &kind)
{
    if (QWidget *open = host.findChild(windowName(kind))) {
        host.activateChild(open);
        return;
    }
    host.showChild(new TFormSetupColor(host, kind));
    host.setHelpTopic(kHelpTopic);
}

TFormSetupColor::TFormSetupColor(DocsHost &host, const QString &kind, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormSetupColor>())
    , host_(host)
    , kind_(kind.trimmed().toUpper())
{
    ui_->setupUi(this);
    new kv::common::EnterMovesFocus(this);
    setObjectName(windowName(kind_));

    connect(ui_->RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { caretMoved(); });
    // Texts are stored on every edit, but the pane is redrawn only when editing finishes, so
    // typing doesn't rebuild the pane under the caret.
    connect(ui_->EditComment, &QLineEdit::textEdited, this, [this] { storeTexts(); });
    connect(ui_->EditComment, &QLineEdit::editingFinished, this, [this] { redrawPane(); });
    connect(ui_->EditCondition, &QLineEdit::textEdited, this, [this] { storeTexts(); });
    connect(ui_->EditCondition, &QLineEdit::editingFinished, this, [this] { redrawPane(); });
    connect(ui_->SbClearCondition, &QToolButton::clicked, this, [this] {
        // Clearing the condition stores and redraws at once, since no editingFinished follows a
        // button click.
        ui_->EditCondition->clear();
        storeTexts();
        redrawPane();
    });
    // The row/column choice goes into the rule directly; the pane shows only comment and
    // condition, so it isn't redrawn.
    connect(ui_->RadioRow, &QRadioButton::clicked, this, [this] { storeTexts(); });
    connect(ui_->RadioColumn, &QRadioButton::clicked, this, [this] { storeTexts(); });
    connect(ui_->SpinColumn, &QSpinBox::valueChanged, this, [this] { storeTexts(); });
    connect(ui_->BtnFont, &QPushButton::clicked, this, [this] {
        if (current_ < 0 || current_ >= int(rules_.size()))
            return;
        const InfoColors &rule = rules_[size_t(current_)];
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, rule.font, this, QStringLiteral("Шрифт"));
        if (!ok)
            return;
        // The font dialog has no colour of its own; the font colour follows.
        const QColor colour = QColorDialog::getColor(rule.fontColour, this, QStringLiteral("Цвет шрифта"));
        // A cancelled colour dialog keeps the old font colour, but the chosen font still applies.
        setRuleFont(font, colour.isValid() ? colour : rule.fontColour);
    });
    connect(ui_->BtnBackground, &QPushButton::clicked, this, [this] {
        if (current_ < 0 || current_ >= int(rules_.size()))
            return;
        const QColor colour = QColorDialog::getColor(rules_[size_t(current_)].background, this, QStringLiteral("Фон"));
        if (colour.isValid())
            setRuleBackground(colour);
    });
    connect(ui_->BtnNewCondition, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(ui_->BtnDeleteCondition, &QPushButton::clicked, this, [this] { deleteCondition(); });
    connect(ui_->BitBtnSave, &QPushButton::clicked, this, [this] { store(); });
    connect(ui_->BitBtnClose, &QPushButton::clicked, this, [this] { host_.closeChild(this); });

    // The rules are loaded before the pane is drawn and before selectRule clamps to their count.
    load();
    redrawPane();
    selectRule(0);
}

TFormSetupColor::~TFormSetupColor() = default;

void TFormSetupColor::load()
{
    try {
        kv::dbf::Table &forms = host_.dataModule().listSettings().forms();
        record_ = FormsLookup::findColours(forms, kind_, host_.userNumber());
        // With no colours record, record_ stays 0 and rules_ stays empty: the window shows no
        // rules and store writes nothing.
        if (record_ != 0)
            rules_ = ColourRulesText::decode(forms.text(QStringLiteral("COLORS")), font());
    } catch (const std::exception &e) {
        record_ = 0;
        rules_.clear();
        kv::common::ShowError(this, QStringLiteral("Цвета списка не прочитаны: ") + ErrorText(e));
    }
}

void TFormSetupColor::redrawPane()
{
    // filling_ is raised while the document is rebuilt, because clearing and inserting move the
    // caret, which would reselect rules through caretMoved.
    const bool wasFilling = std::exchange(filling_, true);
    QTextDocument *doc = ui_->RichEdit1->document();
    doc->clear();
    QTextCursor cursor(doc);
    // Each rule is one block, "n. comment = condition", numbered from 1. Block i is rule i, which
    // caretMoved and selectRule rely on.
    for (size_t i = 0; i < rules_.size(); ++i) {
        const InfoColors &r = rules_[i];
        if (i > 0)
            cursor.insertBlock();
        QTextCharFormat format;
        format.setFont(r.font);
        format.setForeground(r.fontColour);
        format.setBackground(r.background);
        cursor.insertText(
            QString::number(i + 1) + QStringLiteral(". ") + r.comment + QStringLiteral(" = ") + r.condition, format);
    }
    // After the rebuild the caret goes back to the current rule's block.
    if (current_ >= 0 && current_ < int(rules_.size())) {
        QTextCursor at(doc->findBlockByNumber(current_));
        ui_->RichEdit1->setTextCursor(at);
    }
    filling_ = wasFilling;
}

void TFormSetupColor::caretMoved()
{
    if (filling_)
        return;
    const int block = ui_->RichEdit1->textCursor().blockNumber();
    if (block != current_)
        selectRule(block);
}

void TFormSetupColor::selectRule(int index)
{
    // An index out of range is clamped, e.g. 5 with three rules selects index 2. With no rules,
    // current_ becomes -1.
    if (rules_.empty())
        index = -1;
    else
        index = std::clamp(index, 0, int(rules_.size()) - 1);
    current_ = index;
    // The caret is moved only when it is on another block, under filling_, so caretMoved doesn't
    // call back in.
    if (index >= 0 && ui_->RichEdit1->textCursor().blockNumber() != index) {
        const bool wasFilling = std::exchange(filling_, true);
        ui_->RichEdit1->setTextCursor(QTextCursor(ui_->RichEdit1->document()->findBlockByNumber(index)));
        filling_ = wasFilling;
    }
    showRule();
}

void TFormSetupColor::showRule()
{
    const bool wasFilling = std::exchange(filling_, true);
    const bool valid = current_ >= 0 && current_ < int(rules_.size());
    const InfoColors empty;
    const InfoColors &r = valid ? rules_[size_t(current_)] : empty;
    ui_->EditComment->setText(r.comment);
    ui_->EditCondition->setText(r.condition);
    // A column of 0 or less means the whole row. The spin shows at least 1, so choosing Column
    // starts at column 1.
    ui_->RadioRow->setChecked(r.column <= 0);
    ui_->RadioColumn->setChecked(r.column > 0);
    ui_->SpinColumn->setValue(std::max(1, r.column));

    // The default look of line 1 has no condition and covers the whole list.
    const bool rule = valid && current_ > 0;
    ui_->EditComment->setEnabled(valid);
    ui_->BtnFont->setEnabled(valid);
    ui_->BtnBackground->setEnabled(valid);
    ui_->EditCondition->setEnabled(rule);
    ui_->SbClearCondition->setEnabled(rule);
    ui_->GroupSelect->setEnabled(rule);
    // The column spin is enabled only for a rule already set to a column; storeTexts updates it
    // when the radio buttons change.
    ui_->SpinColumn->setEnabled(rule && r.column > 0);
    ui_->BtnDeleteCondition->setEnabled(rule);
    ui_->BtnNewCondition->setEnabled(!rules_.empty());
    filling_ = wasFilling;
}

void TFormSetupColor::storeTexts()
{
    // Updates of the editors during filling, and calls with no valid rule, store nothing.
    if (filling_ || current_ < 0 || current_ >= int(rules_.size()))
        return;
    InfoColors &r = rules_[size_t(current_)];
    r.comment = ui_->EditComment->text();
    if (current_ > 0) {
        r.condition = ui_->EditCondition->text().trimmed();
        r.column = ui_->RadioColumn->isChecked() ? ui_->SpinColumn->value() : 0;
        ui_->SpinColumn->setEnabled(r.column > 0);
    }
}

void TFormSetupColor::setRuleFont(const QFont &font, const QColor &colour)
{
    if (current_ < 0 || current_ >= int(rules_.size()))
        return;
    rules_[size_t(current_)].font = font;
    rules_[size_t(current_)].fontColour = colour;
    redrawPane();
}

void TFormSetupColor::setRuleBackground(const QColor &colour)
{
    if (current_ < 0 || current_ >= int(rules_.size()))
        return;
    rules_[size_t(current_)].background = colour;
    redrawPane();
}

void TFormSetupColor::addCondition()
{
    if (rules_.empty())
        return;
    // Pending texts are stored first, so the rule being left keeps them.
    storeTexts();
    const InfoColors &base = rules_.front();
    InfoColors r;
    r.comment = ColourRulesText::defaultComment(false);
    r.background = base.background;
    r.backgroundNumber = base.backgroundNumber;
    r.font = base.font;
    r.fontColour = base.fontColour;
    r.fontColourNumber = base.fontColourNumber;
    rules_.push_back(r);
    current_ = int(rules_.size()) - 1;
    redrawPane();
    selectRule(current_);
}

void TFormSetupColor::deleteCondition()
{
    if (current_ <= 0 || current_ >= int(rules_.size()))
        return;
    rules_.erase(rules_.begin() + current_);
    current_ = std::min(current_, int(rules_.size()) - 1);
    redrawPane();
    selectRule(current_);
}

void TFormSetupColor::store()
{
    storeTexts();
    kv::storage::TDMform &dm = host_.dataModule();
    // Without a FORMS record nothing is written, yet the service is still told and the window
    // closes.
    if (record_ != 0) {
        kv::dbf::Table *forms = nullptr;
        try {
            forms = &dm.listSettings().forms();
            // go returns to the record found by load.
            forms->go(record_);
            forms->setText(QStringLiteral("COLORS"), ColourRulesText::encode(rules_));
            forms->post();
        } catch (const std::exception &e) {
            // A failure after setText cancels the pending edit, and the window stays open.
            if (forms && forms->isEditing())
                forms->cancel();
            kv::common::ShowError(ui_->BitBtnSave, QStringLiteral("Цвета списка не записаны: ") + ErrorText(e));
            return;
        }
    }
    dm.listSettings().coloursStored(kind_);
    host_.closeChild(this);
}

void TFormSetupColor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        host_.closeChild(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::docs
