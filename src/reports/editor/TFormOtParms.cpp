/*
 * Dialog that edits a report or algorithm definition. open puts a table cursor on the record,
 * loads it into draft_, narrows the cursor to records with the same ID, builds eight tabs, fills
 * them from the draft and then hides or disables controls according to the definition's kind.
 * Controls write into draft_ as they change, and the ones that affect appearance call
 * rebuildPreview to redraw the sample table. Nothing reaches the table until save moves the cursor
 * back to the record and has the draft write itself. loading_ keeps change handlers and the
 * preview idle while fillFromDraft runs.
 */
#include "TFormOtParms.h"

#include "AlgorithmCheck.h"
#include "AlgorithmEditor.h"
#include "ColumnListPage.h"
#include "DefinitionCodec.h"
#include "EnterMovesFocus.h"
#include "MassotFields.h"
#include "NumberParse.h"
#include "ParmListPage.h"
#include "ReportDefinitions.h"
#include "ReportLook.h"
#include "TDMform.h"
#include "TablePreview.h"
#include "TemplateFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kv::reports {

using namespace massot;
using kv::common::DigitsToInt;

namespace {

// Field names used with the draft here that are not among the massot constants.
const QString kSelfMenu = QStringLiteral("SELF_MENU"), kSpeed = QStringLiteral("SPEED"),
              kLineBefor = QStringLiteral("LINEBEFOR"), kAcc = QStringLiteral("ACC"), kItog = QStringLiteral("ITOG");

// An entry of the colour list: its colour, and for the text entries the
// font and the fill.
struct ColourEntry {
    // Text shown in the colour list. The five strings that follow are draft field names, left
    // empty where the entry has no font or no fill.
    const char *caption;
    QString colour, font, size, style, fill;
};

// Built once. Its order is the order of rows in the colour list, so a row number indexes this
// vector directly. Only the three text entries have font, size, style and fill fields.
const std::vector<ColourEntry> &colourEntries()
{
    static const std::vector<ColourEntry> entries = {
        {"Линии", kColorML, {}, {}, {}, {}},
        {"Текст", kColorMT, kSrift, kSize, kStyle, kColorMF},
        {"Заголовок : линии", kColorTL, {}, {}, {}, {}},
        {"Заголовок : текст", kColorTT, kSriftTit, kSizeTit, kStyleTit, kColorTF},
        {"Рамка", kColorBord, {}, {}, {}, {}},
        {"Итог: линии", kColorIL, {}, {}, {}, {}},
        {"Итог: текст", kColorIT, kSriftItog, kSizeItog, kStyleItog, kColorIF},
    };
    return entries;
}

// Captions of the five template rows, in the order maskEntry maps to title, heading, main, footer
// and sum sheet.
const char *const kTemplateCaptions[] = {"Титул", "Заголовок", "Информация", "Подвал", "Итоги"};

// The family is taken from the draft only when it is not empty; otherwise QFont's default family
// is kept. The style is a string of '1' or '0' flags for bold, italic, underline and strike-out.
// For example "0110" gives italic underlined text; a missing character counts as off.
QFont fontOf(const DefinitionDraft &d, const QString &font, const QString &size, const QString &style)
{
    QFont f;
    if (!d.text(font).isEmpty())
        f.setFamily(d.text(font));
    f.setPointSize(d.fontSize(size));
    const QString s = d.value(style).toString();
    f.setBold(s.size() > 0 && s[0] == QLatin1Char('1'));
    f.setItalic(s.size() > 1 && s[1] == QLatin1Char('1'));
    f.setUnderline(s.size() > 2 && s[2] == QLatin1Char('1'));
    f.setStrikeOut(s.size() > 3 && s[3] == QLatin1Char('1'));
    return f;
}

// The DOC and RAS kinds share the printable-form layout in applyKindLayout.
bool isDocOrRas(const QString &kind)
{
    return kind == QLatin1String("DOC") || kind == QLatin1String("RAS");
}

} // namespace

// A title of "-" (after trimming) marks a separator line, whatever the kind. Otherwise the kind
// code is matched exactly against the table, and an unknown code is shown as it is.
QString TFormOtParms::kindCaption(const QString &kind, const QString &title)
{
    if (title.trimmed() == QLatin1String("-"))
        return QStringLiteral("Разделительная линия");
    static const std::pair<const char *, const char *> captions[]
        = {{"DOC", "Текстовый бланк"}, {"GRU", "Группа"}, {"SR", "Список работников"}, {"RAS", "Расчетная ведомость"},
            {"SUM", "Свод данных"}, {"SRS", "Список расчетов"}, {"SPI", "Произвольный список"}, {"SP", "Список"}};
    for (const auto &[k, caption] : captions)
        if (kind == QLatin1String(k))
            return QString::fromUtf8(caption);
    return kind;
}

// No widgets are built here. open builds them after the draft is loaded, so before open the dialog
// is empty.
TFormOtParms::TFormOtParms(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent)
    : QDialog(parent)
    , dm_(dm)
    , cb_(callbacks.withDefaults())
{
    setObjectName(QStringLiteral("FormOtParms"));
    resize(900, 640);
}

TFormOtParms::~TFormOtParms() = default;

// Always ends in a slash, so folder names such as "Ico" and "Sablon" can be appended directly.
QString TFormOtParms::programDir() const
{
    QString dir = dm_.root();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Fails for record numbers outside 1..recordCount or when the cursor ends up past the end. Only
// after the draft is loaded are the tabs created, some of them straight from its data.
bool TFormOtParms::open(uint32_t recNo)
{
    dm_.reports().openCursor(table_);
    if (recNo < 1 || recNo > table_.recordCount())
        return false;
    table_.go(recNo);
    if (table_.eof())
        return false;
    draft_.load(table_);
    // The window's handle sees the definitions of the same ID only.
    const QString id = draft_.text(kId).replace(QLatin1Char('"'), QString());
    try {
        table_.setFilter(QStringLiteral("ID=\"%1\"").arg(id));
    } catch (...) {
        // An ID the expression cannot hold leaves the handle unfiltered.
    }

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl"));
    pageTab_ = buildPageTab();
    tableTab_ = buildTableTab();
    templatesTab_ = buildTemplatesTab();
    // The parameter page edits draft_.parms by reference, so its changes are part of what save
    // writes.
    parmPage_ = new ParmListPage(draft_.parms, this);
    algorithmTab_ = buildAlgorithmTab();
    conditionsTab_ = buildConditionsTab();
    recPage_ = new ColumnListPage(draft_.fields, true, draft_.kind(), this);
    sumPage_ = new ColumnListPage(draft_.sums, false, draft_.kind(), this);
    tabs_->addTab(pageTab_, QStringLiteral("Страница"));
    tabs_->addTab(tableTab_, QStringLiteral("Таблица"));
    tabs_->addTab(templatesTab_, QStringLiteral("Шаблоны"));
    tabs_->addTab(parmPage_, QStringLiteral("Параметры"));
    tabs_->addTab(algorithmTab_, QStringLiteral("Алгоритм"));
    tabs_->addTab(conditionsTab_, QStringLiteral("Условия"));
    tabs_->addTab(recPage_, QStringLiteral("Реквизиты"));
    tabs_->addTab(sumPage_, QStringLiteral("Суммирование"));
    layout->addWidget(tabs_, 1);

    caret_ = new QLabel(this);
    caret_->setObjectName(QStringLiteral("StatusCaret"));
    // Both column pages report the caret position into the shared status label. A check request
    // checks the current column's formula against draft_.fields, with the column's name as the
    // context.
    for (ColumnListPage *p : {recPage_, sumPage_}) {
        connect(p, &ColumnListPage::caretMoved, caret_, &QLabel::setText);
        connect(p, &ColumnListPage::checkRequested, this, [this, p] {
            const int i = p->current();
            const auto &list = p == recPage_ ? draft_.fields : draft_.sums;
            if (i >= 0)
                checkText(p->formulaEditor(), QStringLiteral("Поле \"%1\"").arg(list[size_t(i)].name), draft_.fields);
        });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(caret_, 1);
    // setAutoDefault(false) keeps these buttons from becoming the dialog's default button when
    // they get focus.
    const auto button = [this, buttons](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Сохранить"), "BitBtnSave"), &QPushButton::clicked, this, &TFormOtParms::save);
    connect(button(QStringLiteral("Закрыть"), "BitBtnClose"), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(QStringLiteral("Справка"), "BitBtnHelp"), &QPushButton::clicked, this,
        [this] { cb_.help(QStringLiteral("FormOtParms")); });
    layout->addLayout(buttons);
    new kv::common::EnterMovesFocus(this);

    // The title reads "Свойства отчета" for a report and "Свойства алгоритма" otherwise, followed
    // by the quoted name.
    setWindowTitle(QStringLiteral("Свойства ")
        + (draft_.isReport() ? QStringLiteral("отчета") : QStringLiteral("алгоритма")) + QStringLiteral(" \"")
        + draft_.text(kNameOt) + QLatin1Char('"'));
    // fillFromDraft sets the values first. applyKindLayout then disables or hides controls by kind
    // and may overwrite the rows-per-sheet text. The preview is drawn last, because rebuildPreview
    // does nothing while loading_ is set.
    fillFromDraft();
    applyKindLayout();
    rebuildPreview();
    // The warnings from reading a damaged description are shown after the dialog is built, and the
    // dialog still opens with whatever was read.
    if (!draft_.warnings().isEmpty())
        cb_.showWarning(this,
            QStringLiteral("Описание отчета повреждено, открыто то, что удалось прочитать:\n")
                + draft_.warnings().join(QLatin1Char('\n')));
    return true;
}

// Modal. Returns true only when the dialog was closed through save, which calls accept.
bool TFormOtParms::Execute(uint32_t recNo)
{
    if (!open(recNo))
        return false;
    return exec() == QDialog::Accepted;
}

// The box starts from the draft's flag and is disabled when the table has no such field. Its
// object name "Check"+field is how applyKindLayout finds it later. Each click stores the flag and
// redraws the preview.
QCheckBox *TFormOtParms::flagBox(const QString &field, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("Check") + field);
    box->setChecked(draft_.flag(field));
    box->setEnabled(draft_.has(field));
    connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
        draft_.set(field, on);
        rebuildPreview();
    });
    return box;
}

// Stores the check as the number 1 or 0. Unlike flagBox, it does not look at whether the field
// exists and does not redraw the preview.
QCheckBox *TFormOtParms::numberFlag(const QString &field, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("Check") + field);
    box->setChecked(draft_.number(field) != 0);
    connect(box, &QCheckBox::clicked, this, [this, field](bool on) { draft_.set(field, on ? 1.0 : 0.0); });
    return box;
}

// When editing finishes, the text is parsed with DigitsToInt and clamped to [low, high]; for
// example 250 in a 0..100 margin box becomes 100. The draft and the preview change only when the
// clamped value differs from the stored number.
QLineEdit *TFormOtParms::numberBox(const QString &field, int low, int high)
{
    auto *edit = new QLineEdit(QString::number(draft_.number(field)), this);
    edit->setObjectName(QStringLiteral("Edit") + field);
    edit->setMaximumWidth(80);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field, low, high] {
        const int n = std::clamp(DigitsToInt(edit->text()), low, high);
        edit->setText(QString::number(n));
        if (n != draft_.number(field)) {
            draft_.set(field, double(n));
            rebuildPreview();
        }
    });
    return edit;
}

QWidget *TFormOtParms::buildPageTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabPage"));
    auto *grid = new QGridLayout(tab);

    auto *main = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EditNAMEOT"));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &t) { draft_.set(kNameOt, t); });
    main->addRow(QStringLiteral("Название"), name_);
    npp_ = new QLineEdit(this);
    npp_->setObjectName(QStringLiteral("EditNPP"));
    // The validator accepts zero to five digits, so an empty field is allowed while typing.
    npp_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), npp_));
    npp_->setMaximumWidth(80);
    connect(npp_, &QLineEdit::textEdited, this, [this](const QString &t) { draft_.set(kNpp, double(DigitsToInt(t))); });
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("EditID_SYSTEM"));
    connect(code_, &QLineEdit::textEdited, this, [this](const QString &t) { draft_.set(kIdSystem, t); });
    auto *row = new QHBoxLayout;
    row->addWidget(npp_);
    row->addWidget(new QLabel(QStringLiteral("Код"), this));
    row->addWidget(code_);
    main->addRow(QStringLiteral("№ п/п"), row);
    kind_ = new QLabel(this);
    kind_->setObjectName(QStringLiteral("LabelKind"));
    main->addRow(QStringLiteral("Тип"), kind_);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("ComboGroup"));
    groupLabel_ = new QLabel(QStringLiteral("Группа"), this);
    main->addRow(groupLabel_, group_);
    // Combo index i maps to groupNumbers_[i]; index 0 is the empty item with group number 0.
    connect(group_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < int(groupNumbers_.size()))
            draft_.set(kIdGr, double(groupNumbers_[size_t(i)]));
    });
    typeDat_ = new QComboBox(this);
    typeDat_->setObjectName(QStringLiteral("ComboTYPEDAT"));
    typeDat_->addItems({QStringLiteral("ГГГГ месяц"), QStringLiteral("ДД.ММ.ГГГГ")});
    typeDatLabel_ = new QLabel(QStringLiteral("Тип даты"), this);
    main->addRow(typeDatLabel_, typeDat_);
    // The combo index is stored as the date type: 0 for "ГГГГ месяц", 1 for "ДД.ММ.ГГГГ".
    connect(typeDat_, &QComboBox::activated, this, [this](int i) { draft_.set(kTypeDat, double(i)); });
    grid->addLayout(main, 0, 0);

    auto *menu = new QGroupBox(QStringLiteral("Меню"), this);
    auto *menuLayout = new QGridLayout(menu);
    menuLayout->addWidget(flagBox(kMainMenu, QStringLiteral("Выдавать в головном меню")), 0, 0);
    QCheckBox *bold = flagBox(kBoldMenu, QStringLiteral("Выделять в головном меню"));
    menuLayout->addWidget(bold, 1, 0);
    // Connected after flagBox's own handler, and Qt calls slots in connection order, so
    // applyMenuFont already sees the new flag.
    connect(bold, &QCheckBox::clicked, this, &TFormOtParms::applyMenuFont);
    menuLayout->addWidget(flagBox(kSelfMenu, QStringLiteral("Выдавать в меню \"Расчет\"")), 2, 0);
    menuLayout->addWidget(flagBox(kSpeed, QStringLiteral("Кнопка быстрого доступа")), 3, 0);
    menuLayout->addWidget(flagBox(kLineBefor, QStringLiteral("Разделитель перед кнопкой")), 4, 0);
    menuLayout->addWidget(flagBox(kShowIco, QStringLiteral("Иконка")), 5, 0);
    menuFont_ = new QPushButton(QStringLiteral("Шрифт...."), menu);
    menuFont_->setObjectName(QStringLiteral("BtnMenuFont"));
    menuBack_ = new QPushButton(QStringLiteral("Фон..."), menu);
    menuBack_->setObjectName(QStringLiteral("BtnMenuBack"));
    connect(menuFont_, &QPushButton::clicked, this, [this] { chooseMenuFont(false); });
    connect(menuBack_, &QPushButton::clicked, this, [this] { chooseMenuFont(true); });
    menuLayout->addWidget(menuFont_, 1, 1);
    menuLayout->addWidget(menuBack_, 2, 1);
    icon_ = new QLabel(menu);
    icon_->setObjectName(QStringLiteral("ImageIco"));
    icon_->setFixedSize(40, 40);
    icon_->setFrameShape(QFrame::StyledPanel);
    auto *iconButton = new QPushButton(QStringLiteral("..."), menu);
    iconButton->setObjectName(QStringLiteral("BtnIco"));
    iconButton->setToolTip(QStringLiteral("Выбрать картинку"));
    connect(iconButton, &QPushButton::clicked, this, &TFormOtParms::chooseIcon);
    menuLayout->addWidget(icon_, 4, 1);
    menuLayout->addWidget(iconButton, 5, 1);
    grid->addWidget(menu, 0, 1);

    auto *sheet = new QGroupBox(QStringLiteral("Лист"), this);
    auto *sheetLayout = new QGridLayout(sheet);
    strListLabel_ = new QLabel(QStringLiteral("Строк на листе"), sheet);
    strList_ = numberBox(kStrList, 0, 99999);
    strFirstLabel_ = new QLabel(QStringLiteral("На 1-м листе"), sheet);
    strFirst_ = numberBox(kStrFirst, 0, 99999);
    sheetLayout->addWidget(strListLabel_, 0, 0);
    sheetLayout->addWidget(strList_, 0, 1);
    sheetLayout->addWidget(strFirstLabel_, 1, 0);
    sheetLayout->addWidget(strFirst_, 1, 1);
    sheetLayout->addWidget(flagBox(kAutoList, QStringLiteral("Определять автоматически")), 2, 0, 1, 2);
    auto *margins = new QGroupBox(QStringLiteral("Отступ (мм)"), sheet);
    auto *marginLayout = new QFormLayout(margins);
    marginLayout->addRow(QStringLiteral("Сверху"), numberBox(kTop, 0, 100));
    marginLayout->addRow(QStringLiteral("Снизу"), numberBox(kBottom, 0, 100));
    marginLayout->addRow(QStringLiteral("Слева"), numberBox(kLeft, 0, 100));
    marginLayout->addRow(QStringLiteral("Справа"), numberBox(kRight, 0, 100));
    sheetLayout->addWidget(margins, 3, 0, 1, 2);
    auto *portrait = new QRadioButton(QStringLiteral("Книжная"), sheet);
    portrait->setObjectName(QStringLiteral("RadioPortrait"));
    auto *landscape = new QRadioButton(QStringLiteral("Альбомная"), sheet);
    landscape->setObjectName(QStringLiteral("RadioLandscape"));
    (draft_.number(kOrient) == 1 ? landscape : portrait)->setChecked(true);
    connect(portrait, &QRadioButton::clicked, this, [this] { draft_.set(kOrient, 0.0); });
    connect(landscape, &QRadioButton::clicked, this, [this] { draft_.set(kOrient, 1.0); });
    sheetLayout->addWidget(portrait, 4, 0);
    sheetLayout->addWidget(landscape, 4, 1);
    grid->addWidget(sheet, 1, 0);

    auto *flags = new QGroupBox(QStringLiteral("Вывод"), this);
    auto *flagLayout = new QGridLayout(flags);
    const std::pair<QString, const char *> flagFields[]
        = {{kHeadFirst, "Заголовок только на первом листе"}, {kFootLast, "Подвал только на последнем листе"},
            {kNowDate, "Всегда выдавать текущую дату"}, {kPutDate, "Запрашивать интервал дат"},
            {kMonth, "Выполнять помесячно"}, {kNumList, "Нумеровать листы"}, {kNumCols, "Нумеровать колонки"},
            {kDatTime, "Выдавать дату/время"}, {kEditRep, "Только на чтение"}, {kItogList, "Выдавать итоговый лист"},
            {kItog, "Выдавать итоги"}, {kItogCells, "Выводить строку ИТОГО"}, {kItogSep, "Итоги на отдельном листе"}};
    int n = 0;
    // The flags are laid out two per row: flag n goes to row n/2, column n%2. The thirteen flags
    // fill seven rows, with the last one alone.
    for (const auto &[field, caption] : flagFields) {
        flagLayout->addWidget(flagBox(field, QString::fromUtf8(caption)), n / 2, n % 2);
        ++n;
    }
    grid->addWidget(flags, 1, 1);

    auto *keys = new QGroupBox(QStringLiteral("Ключи выполнения"), this);
    auto *keyLayout = new QVBoxLayout(keys);
    keyLayout->addWidget(numberFlag(QStringLiteral("KEY_1"), QStringLiteral("Предприятие")));
    keyLayout->addWidget(numberFlag(QStringLiteral("KEY_2"), QStringLiteral("Подразделение")));
    keyLayout->addWidget(numberFlag(QStringLiteral("KEY_3"), QStringLiteral("Сотрудник")));
    grid->addWidget(keys, 2, 0);
    auto *access = new QGroupBox(QStringLiteral("Доступ"), this);
    access->setObjectName(QStringLiteral("GroupACC"));
    access_ = access;
    auto *accLayout = new QVBoxLayout(access);
    const char *const roles[] = {"Администратор", "Бухгалтер", "Кадровик"};
    // ACC is a string of three '0' or '1' characters, one per role in this order.
    for (int i = 0; i < 3; ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(roles[i]), access);
        box->setObjectName(QStringLiteral("CheckACC%1").arg(i + 1));
        box->setChecked(draft_.value(kAcc).toString().mid(i, 1) == QLatin1String("1"));
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            // The stored value is trimmed and padded with '0' to three characters before the
            // role's character is set. For example, a stored "1" and a click on the third role
            // give "101".
            QString acc = draft_.value(kAcc).toString().trimmed().leftJustified(3, QLatin1Char('0'));
            acc[i] = on ? QLatin1Char('1') : QLatin1Char('0');
            draft_.set(kAcc, acc);
        });
        accLayout->addWidget(box);
    }
    grid->addWidget(access, 2, 1);
    return tab;
}

QWidget *TFormOtParms::buildTableTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabTable"));
    auto *layout = new QHBoxLayout(tab);
    auto *left = new QVBoxLayout;
    colours_ = new QListWidget(tab);
    colours_->setObjectName(QStringLiteral("ListColors"));
    for (const ColourEntry &e : colourEntries())
        colours_->addItem(QString::fromUtf8(e.caption));
    colours_->setMaximumWidth(220);
    left->addWidget(colours_);
    colourFont_ = new QPushButton(QStringLiteral("Шрифт...."), tab);
    colourFont_->setObjectName(QStringLiteral("BtnFont"));
    colourFill_ = new QPushButton(QStringLiteral("Фон..."), tab);
    colourFill_->setObjectName(QStringLiteral("BtnFill"));
    connect(colourFont_, &QPushButton::clicked, this, [this] { chooseColourEntry(false); });
    connect(colourFill_, &QPushButton::clicked, this, [this] { chooseColourEntry(true); });
    // The fill button is enabled only for rows that have a fill field, which are the three text
    // entries.
    connect(colours_, &QListWidget::currentRowChanged, this,
        [this](int row) { colourFill_->setEnabled(row >= 0 && !colourEntries()[size_t(row)].fill.isEmpty()); });
    auto *colourButtons = new QHBoxLayout;
    colourButtons->addWidget(colourFont_);
    colourButtons->addWidget(colourFill_);
    left->addLayout(colourButtons);
    auto *spacing = new QFormLayout;
    spacing->addRow(QStringLiteral("Между ячейками по горизонтали"), numberBox(kCellHS, 0, 100));
    spacing->addRow(QStringLiteral("Между ячейками по вертикали"), numberBox(kCellVS, 0, 100));
    spacing->addRow(QStringLiteral("От рамки по горизонтали"), numberBox(kBorderHS, 0, 100));
    spacing->addRow(QStringLiteral("От рамки по вертикали"), numberBox(kBorderVS, 0, 100));
    spacing->addRow(QStringLiteral("Поля ячеек"), numberBox(kCellPad, 0, 100));
    spacing->addRow(QStringLiteral("Толщина линий"), numberBox(kBorderW, 0, 20));
    borderT_ = new QComboBox(tab);
    borderT_->setObjectName(QStringLiteral("ComboBORDERT"));
    borderT_->addItems({QStringLiteral("Выпуклая"), QStringLiteral("Вдавленная"), QStringLiteral("Плоская"),
        QStringLiteral("Выпуклая цветная"), QStringLiteral("Вдавленная цветная")});
    // The combo index is stored as the border type, and the preview is redrawn.
    connect(borderT_, &QComboBox::activated, this, [this](int i) {
        draft_.set(kBorderT, double(i));
        rebuildPreview();
    });
    spacing->addRow(QStringLiteral("Тип рамки"), borderT_);
    left->addLayout(spacing);
    left->addStretch();
    layout->addLayout(left);
    preview_ = new QTextBrowser(tab);
    preview_->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(preview_, 1);
    return tab;
}

QWidget *TFormOtParms::buildTemplatesTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabTemplates"));
    auto *grid = new QGridLayout(tab);
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QPushButton(QString::fromUtf8(kTemplateCaptions[i]), tab);
        caption->setObjectName(QStringLiteral("LabelMask%1").arg(i));
        caption->setFlat(true);
        caption->setToolTip(QStringLiteral("Открыть шаблон"));
        caption->setCursor(Qt::PointingHandCursor);
        auto *edit = new QLineEdit(tab);
        edit->setObjectName(QStringLiteral("EditMask%1").arg(i));
        auto *choose = new QPushButton(QStringLiteral("..."), tab);
        choose->setObjectName(QStringLiteral("BtnMask%1").arg(i));
        choose->setToolTip(QStringLiteral("Выбрать файл шаблона"));
        connect(caption, &QPushButton::clicked, this, [this, i] { templateClick(i); });
        // A typed template path is stored trimmed in the matching mask entry.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &t) { maskEntry(i) = t.trimmed(); });
        connect(choose, &QPushButton::clicked, this, [this, i] { chooseTemplate(i); });
        grid->addWidget(caption, i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(choose, i, 2);
        // Both vectors are indexed 0..4 in the same order as maskEntry.
        templateEdits_.push_back(edit);
        templateButtons_.push_back(caption);
    }
    grid->setRowStretch(5, 1);
    return tab;
}

QWidget *TFormOtParms::buildAlgorithmTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabAlgorithm"));
    auto *layout = new QVBoxLayout(tab);
    before_ = new AlgorithmEditor(tab);
    before_->setObjectName(QStringLiteral("EditBEFOR"));
    formula_ = new AlgorithmEditor(tab);
    formula_->setObjectName(QStringLiteral("EditFORMULA"));
    layout->addWidget(new QLabel(QStringLiteral("До цикла"), tab));
    layout->addWidget(before_, 1);
    layout->addWidget(new QLabel(QStringLiteral("В цикле"), tab));
    layout->addWidget(formula_, 2);
    auto *row = new QHBoxLayout;
    checkResult_ = new QLabel(tab);
    checkResult_->setObjectName(QStringLiteral("LabelCheck"));
    checkResult_->setWordWrap(true);
    auto *check = new QPushButton(QStringLiteral("Проверить"), tab);
    check->setObjectName(QStringLiteral("BtnCheck"));
    connect(check, &QPushButton::clicked, this, &TFormOtParms::checkAlgorithms);
    row->addWidget(checkResult_, 1);
    row->addWidget(check);
    layout->addLayout(row);
    for (AlgorithmEditor *e : {before_, formula_}) {
        connect(e, &AlgorithmEditor::caretMoved, this, [this](const QString &t) { caret_->setText(t); });
        // textChanged also fires for setPlainText in fillFromDraft. The loading_ check keeps those
        // loads from being written back into the draft.
        connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
            if (!loading_)
                draft_.set(e == before_ ? kBefor : kFormula, e->toPlainText());
        });
    }
    return tab;
}

QWidget *TFormOtParms::buildConditionsTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabConditions"));
    auto *layout = new QVBoxLayout(tab);
    condition_ = new AlgorithmEditor(tab);
    condition_->setObjectName(QStringLiteral("EditCondition"));
    subCondition_ = new AlgorithmEditor(tab);
    subCondition_->setObjectName(QStringLiteral("EditSubCondition"));
    layout->addWidget(new QLabel(QStringLiteral("Условия выборки для работников:"), tab));
    layout->addWidget(condition_, 1);
    subConditionLabel_ = new QLabel(QStringLiteral("Условия выборки для начисления-удержания:"), tab);
    layout->addWidget(subConditionLabel_);
    layout->addWidget(subCondition_, 1);
    connect(condition_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            draft_.conditions.record = condition_->toPlainText();
    });
    connect(subCondition_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            draft_.conditions.subRecord = subCondition_->toPlainText();
    });
    return tab;
}

// Returns a reference, so callers can both read and assign. An index out of range is clamped; for
// example 7 goes to the sum-sheet entry.
QString &TFormOtParms::maskEntry(int which)
{
    InfoMask &m = draft_.mask;
    QString *entries[] = {&m.title, &m.heading, &m.main, &m.footer, &m.sumSheet};
    return *entries[std::clamp(which, 0, 4)];
}

void TFormOtParms::fillFromDraft()
{
    loading_ = true;
    name_->setText(draft_.text(kNameOt));
    npp_->setText(QString::number(draft_.number(kNpp)));
    code_->setText(draft_.text(kIdSystem));
    kind_->setText(kindCaption(draft_.kind(), draft_.text(kNameOt)));
    group_->clear();
    // groupNumbers_ runs parallel to the combo items: the empty item with number 0 first, then
    // every GRU definition except this one. A stored group number that is not in the list leaves
    // no item selected.
    groupNumbers_ = {0};
    group_->addItem(QString());
    for (const ReportDefinition &d : dm_.reports().list())
        if (d.kind == QLatin1String("GRU") && d.recNo != draft_.recNo()) {
            group_->addItem(d.title);
            groupNumbers_.push_back(d.number);
        }
    const auto found = std::find(groupNumbers_.begin(), groupNumbers_.end(), int(draft_.number(kIdGr)));
    group_->setCurrentIndex(found == groupNumbers_.end() ? -1 : int(found - groupNumbers_.begin()));
    typeDat_->setCurrentIndex(std::clamp(int(draft_.number(kTypeDat)), 0, 1));
    borderT_->setCurrentIndex(std::clamp(int(draft_.number(kBorderT)), 0, 4));
    for (int i = 0; i < 5; ++i)
        templateEdits_[size_t(i)]->setText(maskEntry(i));
    // The icon path is resolved against the program directory. A picture that loads is shown
    // scaled to the label, keeping its aspect ratio. An entry naming no existing file is cleared
    // in the draft. An existing file that does not load keeps its entry but shows no picture.
    const QString ico = TemplateFile::fullPath(draft_.mask.ico, programDir());
    const QPixmap picture(ico);
    if (!draft_.mask.ico.isEmpty() && !picture.isNull())
        icon_->setPixmap(picture.scaled(icon_->size(), Qt::KeepAspectRatio));
    else if (!draft_.mask.ico.isEmpty() && !QFileInfo::exists(ico))
        draft_.mask.ico.clear(); // a missing picture file clears the entry
    before_->setPlainText(draft_.value(kBefor).toString());
    formula_->setPlainText(draft_.value(kFormula).toString());
    condition_->setPlainText(draft_.conditions.record);
    subCondition_->setPlainText(draft_.conditions.subRecord);
    applyMenuFont();
    // Selects the first entry ("Линии"), which has no fill; the fill button's state comes from the
    // currentRowChanged handler.
    colours_->setCurrentRow(0);
    loading_ = false;
}

// The enable helper can only turn on a box whose field exists in the draft. For an ID of RAS the
// self-menu, current-date, date-interval and monthly boxes are disabled first; the monthly box's
// final state is then set by the next statement.
void TFormOtParms::applyKindLayout()
{
    const QString kind = draft_.kind();
    const bool docOrRas = isDocOrRas(kind);
    const auto enable = [this](const QString &field, bool on) {
        if (auto *box = findChild<QCheckBox *>(QStringLiteral("Check") + field))
            box->setEnabled(on && draft_.has(field));
    };
    if (draft_.text(kId).toUpper() == QLatin1String("RAS"))
        for (const QString &f : {kSelfMenu, kNowDate, kPutDate, kMonth})
            enable(f, false);
    // Monthly filling exists for printable forms and sheets, and only when
    // the table has the logical field.
    enable(kMonth, docOrRas && draft_.has(kMonth) && table_.fieldType(kMonth) == 'L');
    typeDatLabel_->setVisible(draft_.isReport());
    typeDat_->setVisible(draft_.isReport());
    // The first-sheet row is hidden for SR and for the printable kinds. The rows-per-sheet row is
    // hidden only for DOC.
    strFirstLabel_->setVisible(kind != QLatin1String("SR") && !docOrRas);
    strFirst_->setVisible(kind != QLatin1String("SR") && !docOrRas);
    strListLabel_->setVisible(kind != QLatin1String("DOC"));
    strList_->setVisible(kind != QLatin1String("DOC"));
    if (auto *autoList = findChild<QCheckBox *>(QStringLiteral("Check") + kAutoList))
        autoList->setVisible(docOrRas);
    // For other kinds, a rows-per-sheet value below 1 shows 50 in the box; the draft takes that
    // value only when the box next finishes editing. The "Информация" template (index 2) is
    // disabled.
    if (!docOrRas) {
        if (draft_.number(kStrList) < 1)
            strList_->setText(QStringLiteral("50"));
        templateButtons_[2]->setEnabled(false);
        templateEdits_[2]->setEnabled(false);
    } else {
        // Printable kinds count copies per sheet instead of rows, have no group, lose the
        // page-numbering and header/footer flags and hide the table tab. DOC also loses the
        // heading and footer templates (1 and 3).
        strListLabel_->setText(QStringLiteral("Экземпляров на листе"));
        groupLabel_->setVisible(false);
        group_->setVisible(false);
        for (const QString &f : {kNumList, kNumCols, kDatTime, kItogCells, kHeadFirst, kFootLast})
            enable(f, false);
        tabs_->setTabVisible(tabs_->indexOf(tableTab_), false);
        if (kind == QLatin1String("DOC"))
            for (int i : {1, 3}) {
                templateButtons_[size_t(i)]->setEnabled(false);
                templateEdits_[size_t(i)]->setEnabled(false);
            }
    }
    // The second condition editor is enabled only for the RAS, SRS and SUM kinds.
    const bool sub = kind == QLatin1String("RAS") || kind == QLatin1String("SRS") || kind == QLatin1String("SUM");
    subConditionLabel_->setEnabled(sub);
    subCondition_->setEnabled(sub);
    // The access group is editable only when the trimmed user status is "0" or "1".
    access_->setEnabled(
        cb_.userStatus.trimmed() == QLatin1String("0") || cb_.userStatus.trimmed() == QLatin1String("1"));
}

// With the bold-menu flag off, the name field goes back to the default font and palette, and the
// font and background buttons are disabled. With it on, the field shows the menu font and colours.
void TFormOtParms::applyMenuFont()
{
    const bool bold = draft_.flag(kBoldMenu);
    menuFont_->setEnabled(bold);
    menuBack_->setEnabled(bold);
    if (!bold) {
        name_->setFont(QFont());
        name_->setPalette(QPalette());
        return;
    }
    name_->setFont(fontOf(draft_, kSriftMenu, kSizeMenu, kStyleMenu));
    QColor text = ReportLook::color(draft_.number(kColorMenu));
    QColor back = ReportLook::color(draft_.number(kFonMenu));
    if (text == back) // black on black becomes black on white
        back = Qt::white;
    QPalette p = name_->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, back);
    name_->setPalette(p);
}

// Colours are stored as numbers with red in the low byte, then green, then blue; for example (255,
// 128, 0) becomes 255 | 32768 = 33023. The font choice is followed by the colour dialog even when
// the font dialog is cancelled.
void TFormOtParms::chooseMenuFont(bool background)
{
    if (background) {
        const QColor c = cb_.chooseColor(this, ReportLook::color(draft_.number(kFonMenu)));
        if (c.isValid())
            draft_.set(kFonMenu, double(c.red() | c.green() << 8 | c.blue() << 16));
    } else {
        QFont f = fontOf(draft_, kSriftMenu, kSizeMenu, kStyleMenu);
        if (cb_.chooseFont(this, f)) {
            draft_.set(kSriftMenu, f.family());
            draft_.set(kSizeMenu, double(f.pointSize()));
            draft_.set(kStyleMenu, DefinitionCodec::RetStyle(f.bold(), f.italic(), f.underline(), f.strikeOut()));
        }
        const QColor c = cb_.chooseColor(this, ReportLook::color(draft_.number(kColorMenu)));
        if (c.isValid())
            draft_.set(kColorMenu, double(c.red() | c.green() << 8 | c.blue() << 16));
    }
    applyMenuFont();
}

// A fill request changes only the fill colour of text entries. Otherwise text entries first get
// the font dialog, and every entry then gets the colour dialog. Font, size and style are written
// only where they differ from the draft, and the preview is redrawn at the end.
void TFormOtParms::chooseColourEntry(bool fill)
{
    const int row = colours_->currentRow();
    if (row < 0)
        return;
    const ColourEntry &e = colourEntries()[size_t(row)];
    const auto rgb = [](const QColor &c) { return qint64(c.red() | c.green() << 8 | c.blue() << 16); };
    if (fill) {
        if (e.fill.isEmpty())
            return;
        const QColor c = cb_.chooseColor(this, ReportLook::color(draft_.colour(e.fill)));
        if (c.isValid())
            draft_.setColour(e.fill, rgb(c));
    } else {
        if (!e.font.isEmpty()) {
            QFont f = fontOf(draft_, e.font, e.size, e.style);
            if (cb_.chooseFont(this, f)) {
                if (f.family() != draft_.text(e.font))
                    draft_.set(e.font, f.family());
                if (f.pointSize() != draft_.fontSize(e.size))
                    draft_.set(e.size, double(f.pointSize()));
                const QString style = DefinitionCodec::RetStyle(f.bold(), f.italic(), f.underline(), f.strikeOut());
                if (style != draft_.value(e.style).toString().trimmed())
                    draft_.set(e.style, style);
            }
        }
        const QColor c = cb_.chooseColor(this, ReportLook::color(draft_.colour(e.colour)));
        if (c.isValid())
            draft_.setColour(e.colour, rgb(c));
    }
    rebuildPreview();
}

// The dialog starts in the "Ico" folder, and the path is stored relative to the program directory.
// A file that does not load clears the picture, but its path stays stored.
void TFormOtParms::chooseIcon()
{
    const QString path = cb_.openFileName(this, QStringLiteral("Картинка меню"),
        {QStringLiteral("Картинки (*.png *.bmp *.ico)"), QStringLiteral("PNG (*.png)"), QStringLiteral("BMP (*.bmp)"),
            QStringLiteral("ICO (*.ico)")},
        programDir() + QStringLiteral("Ico"));
    if (path.isEmpty())
        return;
    draft_.mask.ico = TemplateFile::relativePath(path, programDir());
    const QPixmap picture(path);
    icon_->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(icon_->size(), Qt::KeepAspectRatio));
}

// The dialog starts in the "Sablon" folder. The relative path is stored and then copied into the
// edit field.
void TFormOtParms::chooseTemplate(int which)
{
    const QString path = cb_.openFileName(this, QStringLiteral("Список шаблонов"),
        {QStringLiteral("RTF (*.rtf) "), QStringLiteral("RVF (*.rvf) "), QStringLiteral("XLS (*.xls) "),
            QStringLiteral("XLSX (*.xlsx) ")},
        programDir() + QStringLiteral("Sablon"));
    if (path.isEmpty())
        return;
    maskEntry(which) = TemplateFile::relativePath(path, programDir());
    templateEdits_[size_t(which)]->setText(maskEntry(which));
}

// Messages name the stored text, or the full path when nothing is stored. Spreadsheets go to the
// external opener. Rich text and native files open in the document window in template mode, with
// the field names, orientation and margins taken from the draft.
void TFormOtParms::templateClick(int which)
{
    const QString stored = maskEntry(which);
    const QString path = TemplateFile::fullPath(stored, programDir());
    const QString shown = stored.isEmpty() ? path : stored;
    switch (TemplateFile::kindOf(path, true)) {
    case TemplateFile::Kind::Missing:
        cb_.showError(this, TemplateFile::missingMessage(shown));
        return;
    case TemplateFile::Kind::WrongFormat:
        cb_.showError(this, TemplateFile::formatMessage(shown, QStringLiteral("rtf, rvs, xls")));
        return;
    case TemplateFile::Kind::Spreadsheet:
        if (!cb_.openExternal(path))
            cb_.showError(this, QStringLiteral("Не могу открыть файл ") + path);
        return;
    case TemplateFile::Kind::RichText:
    case TemplateFile::Kind::Native:
        break;
    }
    DocumentRequest r;
    r.title = QFileInfo(path).completeBaseName();
    r.path = path;
    r.templateMode = true;
    for (const InfoColumn &f : draft_.fields)
        r.fields << f.name;
    r.orientationGiven = true;
    r.marginsGiven = true;
    r.orientation = int(draft_.number(kOrient));
    r.top = double(draft_.number(kTop));
    r.bottom = double(draft_.number(kBottom));
    r.left = double(draft_.number(kLeft));
    r.right = double(draft_.number(kRight));
    cb_.openDocument(r);
}

// Checks the text against the parameters and the given fields. On success the label reads "Ошибок
// нет" with its colour reset. On failure the message is shown in red, the editor's parent page is
// brought forward (the current tab is kept when the editor sits on the dialog itself), the caret
// moves to the error line and an error box appears.
bool TFormOtParms::checkText(AlgorithmEditor *editor, const QString &context, const std::vector<InfoColumn> &fields)
{
    const AlgorithmCheck::Result r = AlgorithmCheck::check(editor->toPlainText(), context, draft_.parms, fields);
    if (r.ok) {
        checkResult_->setText(QStringLiteral("Ошибок нет"));
        checkResult_->setStyleSheet(QString());
        return true;
    }
    checkResult_->setText(r.message);
    checkResult_->setStyleSheet(QStringLiteral("color: #b00000"));
    if (QWidget *page = editor->parentWidget())
        tabs_->setCurrentWidget(page == this ? tabs_->currentWidget() : page);
    editor->goToLine(r.line);
    cb_.showError(this, r.message);
    return false;
}

// Both algorithm texts see the fields and the sums. The && stops at the first failure, so the
// in-loop text is checked only when the before-loop text passes.
bool TFormOtParms::checkAlgorithms()
{
    std::vector<InfoColumn> all = draft_.fields;
    all.insert(all.end(), draft_.sums.begin(), draft_.sums.end());
    return checkText(before_, QStringLiteral("До цикла"), all) && checkText(formula_, QStringLiteral("В цикле"), all);
}

// Does nothing before the table tab has created the preview, or while fillFromDraft is running.
void TFormOtParms::rebuildPreview()
{
    if (!preview_ || loading_)
        return;
    TablePreview::build(draft_, *preview_->document());
}

// The cursor is moved back to the draft's record before writing. If the write throws, the error is
// shown and the dialog stays open with the draft intact.
bool TFormOtParms::save()
{
    try {
        table_.go(draft_.recNo());
        draft_.save(table_, programDir());
    } catch (const std::exception &e) {
        cb_.showError(this, QStringLiteral("Не могу записать описание отчета:\n") + QString::fromUtf8(e.what()));
        return false;
    }
    accept();
    return true;
}

} // namespace kv::reports
