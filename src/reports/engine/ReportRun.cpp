/*
 * Runs one report definition from start to output. ReportRun answers questions about the
 * definition (file names, interval, sort choices, templates), and run() hands the work to a
 * RunContext made fresh for each run. execute() fixes the interval and variables, loads parameters
 * and fields, and compiles every program. It then walks orders, banks, days or months, storing
 * each selected item as a row of a work table, or filling one form copy per item. An output pass
 * reads that table in key order and lays out sheets and totals through ReportLayout; templates,
 * the totals sheet or a workbook follow, and finish() saves the result. Refusals and language,
 * definition and table errors end as a status and message, not as an exception.
 */
#include "ReportRun.h"
#include "BankService.h"
#include "CodeKey.h"
#include "DefinitionCodec.h"
#include "DefinitionError.h"
#include "DocumentBuilder.h"
#include "DocumentFile.h"
#include "DocumentMerge.h"
#include "DocumentPrint.h"
#include "DocumentSearch.h"
#include "FormCopies.h"
#include "FormCopyFill.h"
#include "MassotFields.h"
#include "OrderService.h"
#include "OrganisationService.h"
#include "ParameterVariable.h"
#include "ReportDefinitions.h"
#include "ReportLayout.h"
#include "ReportValueText.h"
#include "WorkTable.h"

#include "DateFormat.h"
#include "DateParse.h"
#include "DayNumber.h"
#include "DbfError.h"
#include "LangError.h"
#include "LangRuntime.h"
#include "NumberParse.h"
#include "PathCase.h"
#include "PeriodText.h"
#include "PlainTextExport.h"
#include "PrintKinds.h"
#include "PrintedRecord.h"
#include "ReportPeriod.h"
#include "SettingsService.h"
#include "SpreadsheetCopy.h"
#include "TDMform.h"
#include "TFormRveWork.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"
#include "WorkAreas.h"
#include "XlsxTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace kv::reports {

using namespace kv::common;
using kv::lang::TLexicalAnalyzer;
using kv::lang::TOperInfo;
using kv::lang::TVars;
using kv::lang::Value;

ReportRunResult::ReportRunResult() = default;
ReportRunResult::ReportRunResult(ReportRunResult &&) noexcept = default;
ReportRunResult &ReportRunResult::operator=(ReportRunResult &&) noexcept = default;
ReportRunResult::~ReportRunResult() = default;

namespace {

// Upper limits on the fields and parameters of a definition. More is refused before anything is
// walked.
constexpr int kMaxFields = 501;
constexpr int kMaxParms = 51;
// Heads every Failed message. The detail follows after a carriage return.
const QString kRunError = QStringLiteral("Ошибка этапа выполнения отчета");

// The output is written in one edit block without undo: outside a block Qt
// rescans every frame of the document after each inserted table and merge,
// which made a register of many sheets quadratic in its length.
class OutputEditBlock {
public:
    // Undo is turned off and one edit block opened for the whole output. The destructor closes the
    // block and turns undo back on. execute() ends the block before finish() saves the document.
    explicit OutputEditBlock(QTextDocument &doc)
        : cursor_(&doc)
    {
        doc.setUndoRedoEnabled(false);
        cursor_.beginEditBlock();
    }
    ~OutputEditBlock()
    {
        cursor_.endEditBlock();
        cursor_.document()->setUndoRedoEnabled(true);
    }
    OutputEditBlock(const OutputEditBlock &) = delete;
    OutputEditBlock &operator=(const OutputEditBlock &) = delete;

private:
    QTextCursor cursor_;
};

QString upperType(const InfoColumn &f)
{
    return f.type.trimmed().toUpper();
}

// Serves as the context of a field's programs, so an error message names the field, for example
// Поле "SUMMA".
QString fieldContext(const InfoColumn &f)
{
    return QStringLiteral("Поле \"") + f.name + QLatin1Char('"');
}

// A run refused before it walks anything: the message goes to the user.
struct Refusal {
    // An empty message is used when warnings already told the user why, as after a failed template
    // check.
    QString message;
};

// Ends the work of a run in every case: the current variable store, the
// work table and fast reading of the walked table.
struct RunGuard {
    // previous is taken when the guard is made, so the destructor restores whatever store was
    // current before the run, even after a throw.
    TVars *previous = TVars::current();
    kv::dbf::Table *walked = nullptr;
    WorkTable *work = nullptr;
    ~RunGuard()
    {
        TVars::setCurrent(previous);
        if (walked && walked->isOpen()) {
            walked->setFastRead(false);
            walked->clearRange();
        }
        if (work)
            work->close();
    }
};

// A text of only blanks compiles to no operations. Callers test empty() and skip Execute.
struct Compiled {
    std::vector<TOperInfo> ops;
    bool empty() const { return ops.empty(); }
};

} // namespace

// Keeps references only. dm and the definition must outlive the object and every run made from it.
ReportRun::ReportRun(kv::storage::TDMform &dm, const ReportDefinition &definition)
    : dm_(dm)
    , def_(definition)
{
}

// The file-name stem is the report number and the workstation id: report 12 on workstation 3 gives
// "12_3".
QString ReportRun::stem(int number, int workstation)
{
    return QString::number(number) + QLatin1Char('_') + QString::number(workstation);
}

QString ReportRun::rootPath(const QString &relative) const
{
    return QDir(dm_.root()).filePath(relative);
}

// The last output document of this report on this workstation, for example TXT/ot12_3.rvf under
// the root.
QString ReportRun::lastDocumentFile() const
{
    return rootPath(QStringLiteral("TXT/ot") + stem(def_.number, dm_.computerId()) + QStringLiteral(".rvf"));
}

QString ReportRun::textFile() const
{
    return rootPath(QStringLiteral("TXT/ot") + stem(def_.number, dm_.computerId()) + QStringLiteral(".txt"));
}

QString ReportRun::workTableFile() const
{
    // The preferred work table name, for example WORK/Sp12_3.dbf. A run may take Sp12_3_2.dbf and
    // so on when this one is busy.
    return rootPath(QStringLiteral("WORK/Sp") + stem(def_.number, dm_.computerId()) + QStringLiteral(".dbf"));
}

QString ReportRun::noteFile() const
{
    return rootPath(QStringLiteral("TXT/prim") + stem(def_.number, dm_.computerId()) + QStringLiteral(".rvf"));
}

// Only SR, SUM and SP reports offer sort choices. They come from the record fields and the look's
// extra sort list. A damaged field list throws DefinitionError here.
QStringList ReportRun::sortChoices() const
{
    static const QStringList kinds = {QStringLiteral("SR"), QStringLiteral("SUM"), QStringLiteral("SP")};
    if (!kinds.contains(def_.kind))
        return {};
    return DefinitionCodec::sortChoices(DefinitionCodec::loadFields(def_.fields).fields, def_.look.dopSort);
}

bool ReportRun::offersDescending() const
{
    return def_.kind == QLatin1String("SR") || def_.kind == QLatin1String("SUM") || def_.kind == QLatin1String("SP");
}

// An SR or SPI report without record fields has nothing to list, so only totals can be shown. A
// list that cannot be read counts as not forced.
bool ReportRun::totalsOnlyForced() const
{
    if (def_.kind != QLatin1String("SR") && def_.kind != QLatin1String("SPI"))
        return false;
    try {
        return DefinitionCodec::loadFields(def_.fields).fields.empty();
    } catch (const DefinitionError &) {
        return false; // the run reports the damaged list
    }
}

// True when the definition's id is RAS but its kind is neither SR nor DOC.
bool ReportRun::routineLacksReportKind() const
{
    return def_.id.trimmed() == QLatin1String("RAS") && def_.kind != QLatin1String("SR")
        && def_.kind != QLatin1String("DOC");
}

QStringList ReportRun::completionText(const QString &caption)
{
    // The counters belong to the language functions that make documents;
    // none of them is part of this program, so they stay at zero.
    const int made = 0, changed = 0;
    const double sum = 0;
    return {QStringLiteral("Расчет \"") + caption + QStringLiteral("\" завершен!"),
        QStringLiteral("Статистика расчета"), QString(), QStringLiteral("Новых документов: ") + QString::number(made),
        QStringLiteral("Исправленных документов: ") + QString::number(changed),
        QStringLiteral("Всего на сумму ") + QString::number(sum, 'f', 2)};
}

// Starts from the first day of the working period's month, or of the current month when there is
// none. A report with nowDate, or one that is not month-style, ends on that month's last day; a
// month-style one ends on the same first day. A stored dat1/dat2 pair replaces both ends unless
// nowDate asks for the current period.
void ReportRun::defaultInterval(QDate &from, QDate &to) const
{
    QDate period = kv::lang::ReportPeriod::ofMonth(dm_.settings().period()).from;
    // Without a working period the current month is the one.
    if (kv::common::IsNoDate(period))
        period = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    from = period;
    // A report that walks days covers the whole month until the user picks
    // an interval (which it then keeps); a single day finds next to nothing.
    to = def_.nowDate || !monthStyle() ? LastDayOfMonth(period.month(), period.year()) : period;
    if (!def_.nowDate && def_.dat1.isValid() && def_.dat2.isValid()) {
        from = def_.dat1;
        to = def_.dat2;
    }
}

// A month-style report is labelled by its months (via month keys), any other by its dates.
QString ReportRun::intervalLabel(const QDate &from, const QDate &to) const
{
    if (monthStyle())
        return PeriodShortText(DateToKey(true, from), DateToKey(true, to));
    return DateRangeText(from, to);
}

// A stored path may use backslashes and may be relative to the root. The result is matched to the
// letter case of the file on disk.
QString ReportRun::templateFile(const QString &stored) const
{
    QString path = stored.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        path = rootPath(path);
    return kv::dbf::resolvePathCase(path);
}

// Creates the target folder first, then writes the document in the program's own format.
bool ReportRun::saveDocument(const QTextDocument &doc, const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).path());
    return DocumentFile::save(path, DocumentKind::Native, doc, error);
}

// The totals template decides: an xlsx or xls suffix, in any letter case, sends the totals to a
// workbook.
bool ReportRun::spreadsheetOutput() const
{
    const QString stored
        = DefinitionCodec::loadMask(def_.templates, def_.kind == QLatin1String("RAS")).sumSheet.trimmed();
    const QString suffix = QFileInfo(stored).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
}

// The workbook gets the template's base name and the interval, for example
// doc/itog_<from>_<to>.xlsx. Month-style dates are written yyyyMM, others yyyyMMdd. The output is
// .xlsx even for an .xls template.
QString ReportRun::spreadsheetFile(const QDate &from, const QDate &to) const
{
    const QString stored
        = DefinitionCodec::loadMask(def_.templates, def_.kind == QLatin1String("RAS")).sumSheet.trimmed();
    const QString format = monthStyle() ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd");
    return rootPath(QStringLiteral("doc/") + QFileInfo(templateFile(stored)).completeBaseName() + QLatin1Char('_')
        + from.toString(format) + QLatin1Char('_') + to.toString(format) + QStringLiteral(".xlsx"));
}

// A DOC report needs only its main template. Other reports are warned about a missing totals
// template, but the result is false only for a missing title template.
bool ReportRun::checkTemplates(const std::function<void(const QString &)> &warn) const
{
    const InfoMask mask = DefinitionCodec::loadMask(def_.templates, def_.kind == QLatin1String("RAS"));
    // A blank template name counts as present: nothing is needed.
    const auto missing = [&](const QString &stored) {
        if (stored.trimmed().isEmpty() || QFileInfo::exists(templateFile(stored)))
            return false;
        if (warn)
            warn(QStringLiteral("Не нахожу шаблон документа \"") + stored.trimmed() + QStringLiteral("\" !!!"));
        return true;
    };
    if (def_.isReport() && def_.kind == QLatin1String("DOC"))
        return !missing(mask.main);
    missing(mask.sumSheet);
    return !missing(mask.title);
}

namespace {

// The state of one run: compiled programs, fields, the layout.
class RunContext {
public:
    // The runtime is built for the data module, the own organisation and the host. The programs of
    // this run share its period, flags and tables.
    RunContext(kv::storage::TDMform &dm, const ReportDefinition &def, const ReportRun &run, const ReportRunOptions &o)
        : dm_(dm)
        , def_(def)
        , run_(run)
        , o_(o)
        , runtime_(&dm, o.ownOrganisation, o.host)
    {
    }

    ReportRunResult execute();

private:
    void prepareInterval();
    void makeVariables();
    void loadParameters();
    Compiled compile(TLexicalAnalyzer &a, const QString &text);
    void loadFields();
    QString sortExpression() const;
    QString groupExpression() const;
    void createWorkTable();
    bool cancelled();
    void storeRow();
    bool selectItem();
    void walkRecords(kv::dbf::Table &t, bool orders, const std::function<void()> &each);
    void recordWalk();
    void dateWalk();
    void documentWalk();
    void writeSpreadsheet();
    void outputPass();
    // A work-table column of an output field: its position and type.
    struct OutputColumn {
        int index;
        char type; // 'N', 'D', 'L' or 'C'
    };
    std::vector<OutputColumn> outputColumns();
    std::vector<Value> rowValues(const std::vector<OutputColumn> &columns);
    void putTemplate(const QString &stored);
    // A field's value at the end of the run: a number field's sum, another
    // field's formula value (empty without a formula).
    Value totalValue(int i);
    void finish();
    // Sets an analyzer's context and remembers it for the error message.
    void setContext(TLexicalAnalyzer &a, const QString &text)
    {
        a.Context(text);
        context_ = text;
    }

    QString context_;
    kv::storage::TDMform &dm_;
    const ReportDefinition &def_;
    const ReportRun &run_;
    const ReportRunOptions &o_;
    // What the run's programs share: the period, the own organisation, the
    // marked organisations, the row flags, output tables and matrices.
    kv::lang::LangRuntime runtime_;
    ReportRunResult result_;
    ReportDefine look_;
    QDate from_, to_, filterFrom_, filterTo_;
    TVars vars_;
    int nppVar_ = -1, curDateVar_ = -1;
    std::vector<InfoParm> parms_;
    std::vector<InfoColumn> fields_;
    std::vector<Compiled> formulas_, conditions_;
    int recCount_ = 0, outputs_ = 0;
    Compiled before_, formula_, recordCondition_, subCondition_;
    InfoMask mask_;
    QStringList sortChoices_;
    int sortIndex_ = -1;
    std::unique_ptr<TLexicalAnalyzer> analyzer_;
    WorkTable work_;
    // The claim on the work table's name: two runs of one report on one
    // workstation must never pick the same file.
    std::unique_ptr<QLockFile> workClaim_;
    std::unique_ptr<ReportLayout> layout_;
    QDateTime start_;
    bool textVariant_ = false;
    qint64 selected_ = 0;
    bool walkCancelled_ = false;
};

// Uses the options' interval when both ends are valid, else the definition's default. Month-style
// reports start on the first day of both months, while the filter runs to the last day of the end
// month. For example, the 15th of one month to the 10th of the next gives from_ and to_ on the two
// 1sts and filterTo_ on the next month's last day. The runtime period gets the ends as yyyyMM or
// yyyyMMdd digits.
void RunContext::prepareInterval()
{
    QDate from = o_.from, to = o_.to;
    if (!from.isValid() || !to.isValid())
        run_.defaultInterval(from, to);
    if (run_.monthStyle()) {
        from_ = QDate(from.year(), from.month(), 1);
        to_ = QDate(to.year(), to.month(), 1);
        // The filter covers the whole end month, as the label and ДатКон say.
        filterFrom_ = from_;
        filterTo_ = LastDayOfMonth(to.month(), to.year());
    } else {
        from_ = filterFrom_ = from;
        to_ = filterTo_ = to;
    }
    const QString fromText = from_.toString(run_.monthStyle() ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
    const QString toText = to_.toString(run_.monthStyle() ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
    runtime_.setPeriod(kv::lang::ReportPeriod::fromDigits(fromText, toText));
}

// Makes vars_ the current store, which RunGuard undoes at the end. ДАТА and ТЕКДАТА both hold the
// working period's first day. ДАТКОН is the last day of to_'s month, even for day-style reports.
// ДАТТЕК exists only for DAY and MONTH walks, which set it for each step. The NPP index is kept so
// every stored row can set it.
void RunContext::makeVariables()
{
    TVars::setCurrent(&vars_);
    QDate period = kv::lang::ReportPeriod::ofMonth(dm_.settings().period()).from;
    if (!period.isValid() || IsNoDate(period))
        period = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    vars_.add(QStringLiteral("ДАТА"), Value::date(DayNumberOfDate(period)));
    vars_.add(QStringLiteral("ТЕКДАТА"), Value::date(DayNumberOfDate(period)));
    nppVar_ = vars_.add(QStringLiteral("NPP"), Value::integer(0));
    vars_.add(QStringLiteral("ДАТНАЧ"), Value::date(DayNumberOfDate(from_)));
    vars_.add(QStringLiteral("ДАТКОН"), Value::date(DayNumberOfDate(LastDayOfMonth(to_.month(), to_.year()))));
    vars_.add(QStringLiteral("ЛИСТ"), Value::integer(0));
    if (def_.file == QLatin1String("DAY") || def_.file == QLatin1String("MONTH"))
        curDateVar_ = vars_.add(QStringLiteral("ДАТТЕК"), Value::date(DayNumberOfDate(from_)));
}

// A parameter's value comes from the definition, is replaced by the value saved for this report,
// and is replaced again by one given in the options. The options are keyed by the trimmed,
// upper-cased name. Each parameter becomes a variable right away, so the programs compiled next
// can use it.
void RunContext::loadParameters()
{
    parms_ = DefinitionCodec::loadParms(def_.parms);
    if (int(parms_.size()) > kMaxParms)
        throw Refusal {QStringLiteral("В отчете больше %1 параметров: %2").arg(kMaxParms).arg(parms_.size())};
    const QString key = ReportDefinitions::psKey(QLatin1Char('r'), def_.number);
    for (InfoParm &p : parms_) {
        const QString saved = dm_.InitPS(key, p.name);
        if (!saved.isEmpty())
            p.init = saved;
        const auto given = o_.parameters.find(p.name.trimmed().toUpper());
        if (given != o_.parameters.end())
            p.init = given->second;
        SetParameterVariable(vars_, p);
    }
}

// A blank text returns an empty Compiled without touching the analyzer. A syntax error throws
// ELangError, which execute() reports with the context set before.
Compiled RunContext::compile(TLexicalAnalyzer &a, const QString &text)
{
    Compiled c;
    if (text.trimmed().isEmpty())
        return c;
    a.Compile(text);
    a.CopyOperations(c.ops);
    return c;
}

// The record fields come first and the sum fields after them. For SR and SPI only the record
// fields are output columns; other kinds output all fields. For example, 3 record and 2 sum fields
// give 3 outputs for SR and 5 otherwise. A block left open in either list refuses the run.
void RunContext::loadFields()
{
    const FieldList rec = DefinitionCodec::loadFields(def_.fields);
    const FieldList sum = DefinitionCodec::loadFields(def_.sumFields);
    for (const FieldList *l : {&rec, &sum})
        if (!l->unclosedBlock.isEmpty())
            throw Refusal {QStringLiteral("Ошибка в описании отчета: у поля \"") + l->unclosedBlock
                + QStringLiteral("\" не закрыт блок алгоритма или условия")};
    fields_ = rec.fields;
    fields_.insert(fields_.end(), sum.fields.begin(), sum.fields.end());
    recCount_ = int(rec.fields.size());
    if (int(fields_.size()) > kMaxFields)
        throw Refusal {QStringLiteral("В отчете больше %1 полей: %2").arg(kMaxFields).arg(fields_.size())};
    const bool srOrSpi = def_.kind == QLatin1String("SR") || def_.kind == QLatin1String("SPI");
    outputs_ = srOrSpi ? recCount_ : int(fields_.size());
}

// A sort choice is a ";"-separated list of field names. Each name takes the first field with that
// exact name; unknown names and fields without a key piece add nothing. The pieces are joined with
// "+" into one key expression. An index outside the choices means no sort key.
QString RunContext::sortExpression() const
{
    if (sortIndex_ < 0 || sortIndex_ >= sortChoices_.size())
        return QString();
    QStringList pieces;
    for (const QString &name : sortChoices_[sortIndex_].split(QLatin1Char(';'))) {
        for (int i = 0; i < int(fields_.size()); ++i) {
            if (fields_[size_t(i)].name == name) {
                const QString piece = WorkTable::keyPiece(fields_[size_t(i)], i, true);
                if (!piece.isEmpty())
                    pieces << piece;
                break;
            }
        }
    }
    return pieces.join(QLatin1Char('+'));
}

// The group key is made of every C or N field marked keyGroup, in field order. Fields of other
// types are left out.
QString RunContext::groupExpression() const
{
    QStringList pieces;
    for (int i = 0; i < int(fields_.size()); ++i) {
        const InfoColumn &f = fields_[size_t(i)];
        const QString type = upperType(f);
        if (f.keyGroup == 1 && (type == QLatin1String("C") || type == QLatin1String("N")))
            pieces << WorkTable::keyPiece(f, i, false);
    }
    return pieces.join(QLatin1Char('+'));
}

// A work file another run holds (another window or process of this
// workstation) is left alone: the run takes the next free name.
bool workFileInUse(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    kv::dbf::Table probe;
    try {
        probe.open(path, kv::dbf::Table::Mode::Exclusive);
    } catch (const kv::dbf::DbfError &e) {
        return e.kind() == kv::dbf::DbfError::Kind::Locked;
    }
    return false;
}

// Claims the first free work table name, creates the table with one column per field, builds its
// sort and group keys, and starts filling. A failure to create refuses the run, and columns of
// unknown types are only warned about.
void RunContext::createWorkTable()
{
    const QString base = run_.workTableFile();
    QDir().mkpath(QFileInfo(base).path());
    // A name is taken by locking its claim file first (atomic, freed when
    // this run ends or its process dies), then checked for a table still
    // open elsewhere: checking alone let two runs pick the same name.
    QString path = base;
    for (int n = 2;; ++n) {
        // The claim file has the table's name with .lck in place of .dbf. tryLock(0) does not
        // wait, and a stale time of 0 lets a lock whose holder died be taken over.
        auto claim = std::make_unique<QLockFile>(path.left(path.size() - 4) + QStringLiteral(".lck"));
        claim->setStaleLockTime(0);
        if (claim->tryLock(0) && !workFileInUse(path)) {
            workClaim_ = std::move(claim);
            break;
        }
        if (n >= 100)
            break;
        path = base.left(base.size() - 4) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".dbf");
    }
    QStringList badTypes;
    try {
        work_.create(path, fields_, &badTypes);
        // The keys of the rows are kept in the work table's own index.
        work_.makeTags(sortExpression(), o_.descending, groupExpression());
        work_.beginFill();
    } catch (const kv::dbf::DbfError &e) {
        throw Refusal {QStringLiteral("Не могу создать файл ") + QFileInfo(path).fileName() + QStringLiteral("!!!\n")
            + e.message()};
    }
    for (const QString &b : badTypes)
        if (o_.warning)
            o_.warning(b);
}

// Remembers the cancellation, so execute() ends with Cancelled rather than output after the walk
// returns.
bool RunContext::cancelled()
{
    if (o_.cancelRequested && o_.cancelRequested()) {
        walkCancelled_ = true;
        return true;
    }
    return false;
}

// Writes the current item into the work table. SP reports append one row per item. Other kinds
// write into the current row and append only at the end or into an empty table, so a number field
// with sum 1 adds to what that row already holds. Fields past the outputs store nothing: an N
// field adds its value to the whole-run sum a when its condition holds, or when it has none.
void RunContext::storeRow()
{
    kv::dbf::Table &t = work_.table();
    const bool listKind = def_.kind == QLatin1String("SP");
    if (listKind || t.eof() || t.recordCount() == 0)
        t.append();
    for (int i = 0; i < int(fields_.size()); ++i) {
        InfoColumn &f = fields_[size_t(i)];
        setContext(*analyzer_, fieldContext(f));
        if (i >= outputs_) {
            if (upperType(f) != QLatin1String("N"))
                continue;
            Compiled &cond = conditions_[size_t(i)];
            const bool take = cond.empty() || analyzer_->Execute(cond.ops).toLogical();
            if (take && !formulas_[size_t(i)].empty())
                layout_->sums()[size_t(i)].a += analyzer_->Execute(formulas_[size_t(i)].ops).toNumber();
            continue;
        }
        if (formulas_[size_t(i)].empty())
            continue;
        const Value v = analyzer_->Execute(formulas_[size_t(i)].ops);
        const QString column = WorkTable::columnName(i);
        const QString type = upperType(f);
        // An empty value leaves the column as it is, so an accumulated row keeps its earlier
        // figure.
        if (v.isEmpty())
            continue;
        if (type == QLatin1String("N")) {
            double n = v.toNumber();
            if (!listKind && f.sum == 1)
                n += t.number(column);
            t.setNumber(column, n);
        } else if (type == QLatin1String("D")) {
            t.setDate(column, v.isDate() ? DateOfDayNumber(v.dayNumber()) : ParseDateLenient(v.toText()));
        } else if (type == QLatin1String("L")) {
            t.setLogical(column, v.toLogical());
        } else {
            // Text columns take the plain formatted text, without the display formatting.
            t.setText(column, ReportValueText::format(f, v, ReportValueText::Mode::Plain, false));
        }
    }
    // The flags the programs set for this row (new sheet, group and report totals keys, each cut
    // to 30 characters) are stored with it. They are then reset, so they apply to one row only.
    auto &row = runtime_.row();
    t.setLogical(QStringLiteral("NEWPAGE"), row.newSheet);
    t.setText(QStringLiteral("ITOGKEY"), row.groupTotal.left(30));
    t.setText(QStringLiteral("ITOGREPORT"), row.reportTotal.left(30));
    t.post();
    row = kv::lang::ReportRowFlags();
}

// Runs FORMULA for the walked item and counts it when the record condition
// holds (an empty condition selects every item).
bool RunContext::selectItem()
{
    // The contexts name the program that runs, so a language error says whether it came from the
    // loop formula or the conditions.
    setContext(*analyzer_, QStringLiteral("В цикле"));
    if (!formula_.empty())
        analyzer_->Execute(formula_.ops);
    setContext(*analyzer_, QStringLiteral("Условия выборки"));
    if (!recordCondition_.empty() && !analyzer_->Execute(recordCondition_.ops).toLogical())
        return false;
    ++selected_;
    return true;
}

// Walks the orders of the own organisation or every bank, with the
// cancellation question and the progress; `each` handles one record.
void RunContext::walkRecords(kv::dbf::Table &t, bool orders, const std::function<void()> &each)
{
    RunGuard guard;
    guard.walked = &t;
    if (orders) {
        const QString org = kv::storage::CodeKey(o_.ownOrganisation);
        t.setRange(org, org);
    }
    t.setFastRead(true);
    const qint64 total = t.recordCount();
    qint64 done = 0;
    const QString statusHead = QStringLiteral("Выполняется отчет...");
    for (bool ok = t.first(); ok; ok = t.next()) {
        if (cancelled())
            return;
        ++done;
        if (o_.progress && (done % 16 == 1 || done == total))
            o_.progress(done, total,
                statusHead
                    + (orders ? QStringLiteral("Документ=") + QString::number(t.integer(QStringLiteral("NUM")))
                              : QStringLiteral("Банк=") + t.text(QStringLiteral("NAME")).trimmed()));
        each();
    }
}

// Any file other than BANK walks the orders. An order without a valid date, or dated outside the
// filter interval, is skipped before the formulas run. NPP is the count of items selected so far,
// including this one.
void RunContext::recordWalk()
{
    const bool orders = def_.file != QLatin1String("BANK");
    kv::dbf::Table &t = orders ? runtime_.workAreas().orders() : runtime_.workAreas().banks();
    walkRecords(t, orders, [&] {
        if (orders) {
            const QDate d = t.date(QStringLiteral("DAT"));
            if (!d.isValid() || d < filterFrom_ || d > filterTo_)
                return;
        }
        if (!selectItem())
            return;
        vars_.set(nppVar_, Value::integer(int32_t(selected_)));
        storeRow();
    });
}

// DAY steps from from_ to filterTo_, inclusive, so the 1st to the 31st is 31 steps. MONTH counts
// months: from_ in month 11 and to_ in month 2 of the next year give 12 + 2 − 11 + 1 = 4 steps.
// Each step sets ДАТТЕК before the formulas run; NPP is not set here.
void RunContext::dateWalk()
{
    const bool days = def_.file == QLatin1String("DAY");
    const QDate end = days ? filterTo_ : to_;
    const qint64 steps
        = days ? from_.daysTo(end) + 1 : qint64(end.year() - from_.year()) * 12 + end.month() - from_.month() + 1;
    for (qint64 i = 0; i < steps; ++i) {
        if (cancelled())
            return;
        const QDate current = days ? from_.addDays(i) : from_.addMonths(int(i));
        if (o_.progress)
            o_.progress(i + 1, steps,
                QStringLiteral("Выполняется отчет...Дата=") + current.toString(QStringLiteral("dd.MM.yyyy")));
        vars_.set(curDateVar_, Value::date(DayNumberOfDate(current)));
        if (!selectItem())
            continue;
        storeRow();
    }
}

// Fills one copy of the main template per selected order of the own
// organisation or per selected bank; the copies go on sheets as the form
// says ("G" inserts stay empty on this path).
void RunContext::documentWalk()
{
    // PP walks the orders and anything else walks the banks. A template that does not load refuses
    // the run before the walk.
    const bool orders = def_.file == QLatin1String("PP");
    TFormRveWork work;
    QString error;
    if (!work.loadTemplate(run_.templateFile(mask_.main), &error))
        throw Refusal {error};
    PrintedRecord record(
        dm_, runtime_, kv::storage::docKindInfo(orders ? kv::storage::DocKind::Orders : kv::storage::DocKind::Banks));
    FormCopies copies(*result_.document, look_.strList, look_.autoList, DocumentPrint::pageOf(look_));
    walkRecords(record.table(), orders, [&] {
        // The sides must be on the order's cards before any formula of this copy reads them.
        record.follow();
        if (!selectItem())
            return;
        vars_.set(nppVar_, Value::integer(int32_t(selected_)));
        QTextDocument &copy = work.startCopy();
        FormCopyFill::fill(
            copy, runtime_.tables(), fields_,
            [&](size_t i) {
                setContext(*analyzer_, fieldContext(fields_[i]));
                return formulas_[i].empty() ? Value() : analyzer_->Execute(formulas_[i].ops);
            },
            nullptr);
        copies.place(copy);
    });
}

// The fields with a sheet and a cell go into the dated workbook made from
// the totals template: numbers with their sum (so the column totals of a
// list report reach it too, not only pure sum fields), others with their
// formula's value. A legacy .xls template is converted by LibreOffice
// first; the template itself is never written.
void RunContext::writeSpreadsheet()
{
    QList<CellAssignment> cells;
    for (int i = 0; i < int(fields_.size()); ++i) {
        InfoColumn &f = fields_[size_t(i)];
        if (f.excelList <= 0 || f.excelCell.trimmed().isEmpty())
            continue;
        const Value v = totalValue(i);
        // Numbers go in as numbers: the workbook's own cell format shows
        // them, and its formulas can count with them.
        cells.append({f.excelList, f.excelCell.trimmed(),
            v.isNumeric() ? QString::number(v.numberValue(), 'f', std::max(f.dec, 0))
                          : ReportValueText::format(f, v, ReportValueText::Mode::Formatted, false)});
    }
    const QString out = run_.spreadsheetFile(from_, to_);
    QDir().mkpath(QFileInfo(out).path());
    if (!QFileInfo::exists(out)) {
        QString error;
        if (!SpreadsheetCopy::make(run_.templateFile(mask_.sumSheet), out, &error))
            throw Refusal {error};
    }
    if (o_.progress)
        o_.progress(1, 1, QStringLiteral("Формируем документ EXCEL"));
    QString error;
    if (!XlsxTemplate::fill(out, cells, &error))
        throw Refusal {error};
    result_.spreadsheetFile = out;
}

// Looks up each output field's column once, with its type letter; any type other than N, D or L is
// read as text.
std::vector<RunContext::OutputColumn> RunContext::outputColumns()
{
    kv::dbf::Table &t = work_.table();
    std::vector<OutputColumn> columns;
    for (int i = 0; i < outputs_; ++i) {
        const QString type = upperType(fields_[size_t(i)]);
        const char kind = type == QLatin1String("N") ? 'N'
            : type == QLatin1String("D")             ? 'D'
            : type == QLatin1String("L")             ? 'L'
                                                     : 'C';
        columns.push_back({t.fieldIndex(WorkTable::columnName(i)), kind});
    }
    return columns;
}

std::vector<Value> RunContext::rowValues(const std::vector<OutputColumn> &columns)
{
    kv::dbf::Table &t = work_.table();
    std::vector<Value> values(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i].index;
        switch (columns[i].type) {
        case 'N':
            values[i] = Value::number(t.number(column));
            break;
        case 'D': {
            const QDate d = t.date(column);
            // An empty date column reads as an empty value, not as a date.
            values[i] = d.isValid() ? Value::date(DayNumberOfDate(d)) : Value();
            break;
        }
        case 'L':
            values[i] = Value::logical(t.logical(column));
            break;
        default:
            values[i] = Value::text(t.text(column));
        }
    }
    return values;
}

// Reads the filled work table and lays it out. A report without output fields ends here, and then
// even its title template is not placed. The title template comes first, then the rows in Work1
// order when that tag exists, else in record order. A totals-only run opens no sheet, and the
// layout only sums its rows.
void RunContext::outputPass()
{
    work_.endFill();
    if (outputs_ == 0)
        return;
    layout_->clearOutputSums();
    putTemplate(mask_.title);
    const bool itogOnly = o_.itogOnly;
    kv::dbf::Table &t = work_.table();
    if (t.tagNames().contains(QStringLiteral("WORK1"), Qt::CaseInsensitive))
        t.setOrder(QStringLiteral("Work1"));
    else
        t.setNaturalOrder();
    if (!itogOnly && !textVariant_)
        layout_->startSheet();
    t.setFastRead(true);
    const qint64 total = t.recordCount();
    // The columns are looked up once: by name for every cell of a long
    // register they cost more than reading them.
    const std::vector<OutputColumn> columns = outputColumns();
    std::vector<int> keyFields;
    for (int i = 0; i < outputs_; ++i)
        if (fields_[size_t(i)].keyItog == 1)
            keyFields.push_back(columns[size_t(i)].index);
    // The group key is the text of the key-total columns run together, in field order.
    const auto keyOf = [&] {
        QString key;
        for (int column : keyFields)
            key += t.text(column);
        return key;
    };
    bool firstRow = true;
    QString previous;
    int row = 0;
    for (bool ok = t.first(); ok; ok = t.next()) {
        ++row;
        if (o_.progress && (row % 256 == 1 || row == total))
            o_.progress(row, total, QStringLiteral("Выполняется сортировка..."));
        const std::vector<Value> values = rowValues(columns);
        if (textVariant_) {
            layout_->textLine(values, row);
            continue;
        }
        // A key change closes the group of the previous key before the new row. For example, keys
        // A, A, B give A's totals before the third row and B's after the last.
        if (!keyFields.empty()) {
            const QString key = keyOf();
            if (firstRow)
                previous = key;
            else if (key != previous) {
                layout_->groupTotals(previous);
                previous = key;
            }
        }
        firstRow = false;
        layout_->addRow(values, row);
    }
    t.setFastRead(false);
    // The text variant gets no group, sheet or report totals.
    if (textVariant_)
        return;
    if (!keyFields.empty())
        layout_->groupTotals(previous);
    layout_->finishSheet(true);
}

Value RunContext::totalValue(int i)
{
    const InfoColumn &f = fields_[size_t(i)];
    if (upperType(f) == QLatin1String("N"))
        return Value::number(layout_->sums()[size_t(i)].a);
    if (formulas_[size_t(i)].empty())
        return Value();
    setContext(*analyzer_, fieldContext(f));
    return analyzer_->Execute(formulas_[size_t(i)].ops);
}

// Appends a template with the sum fields' placeholders filled. Only .rtf and .rvf templates are
// taken; another suffix is warned about and skipped. A missing file is skipped quietly, and a load
// failure is warned about. Used for the title, heading, footer and totals templates.
void RunContext::putTemplate(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return;
    const QString path = run_.templateFile(stored);
    const QString suffix = QFileInfo(stored.trimmed()).suffix().toLower();
    if (suffix != QLatin1String("rtf") && suffix != QLatin1String("rvf")) {
        if (o_.warning)
            o_.warning(QStringLiteral("Шаблон \"") + path + QStringLiteral("\" д.б. формата *.rtf или *.rvf"));
        return;
    }
    if (!QFileInfo::exists(path))
        return; // reported by the template check
    QTextDocument filled;
    QString error;
    if (!DocumentFile::load(path, filled, &error)) {
        if (o_.warning)
            o_.warning(error);
        return;
    }
    // The pure sum fields fill their placeholders: numbers with their sum,
    // others with their formula's value.
    for (int i = outputs_; i < int(fields_.size()); ++i) {
        InfoColumn &f = fields_[size_t(i)];
        if (f.name.trimmed().isEmpty())
            continue;
        const Value v = totalValue(i);
        // Every occurrence of a field's exact name, letter case included, becomes its total.
        DocumentSearch::replaceAll(filled, f.name,
            ReportValueText::format(f, v, ReportValueText::Mode::Formatted, false), QTextDocument::FindCaseSensitively);
    }
    DocumentMerge::append(*result_.document, filled);
    // The builder resumes after the appended template, so later sheets follow it.
    layout_->resumeAtEnd();
}

ReportRunResult RunContext::execute()
{
    // Carries the whole run in order: interval, choices written back, variables, parameters,
    // compiling, checks, work table, layout, the "before" program, the walk, output and finish.
    // Each error kind becomes a status and message, and the made files are reported on every way
    // out.
    result_.document = std::make_unique<QTextDocument>();
    result_.documentFile = run_.lastDocumentFile();
    start_ = QDateTime::currentDateTime();
    textVariant_ = def_.look.varOt == 1;
    result_.textVariant = textVariant_;
    auto &runtime = runtime_;
    runtime.reportRunStarted();
    runtime.row() = kv::lang::ReportRowFlags();
    RunGuard guard;
    guard.work = &work_;
    try {
        // The ticked organisations, each followed by ",".
        QString marked;
        // The marked organisations are the ones given in the options, or every organisation, each
        // as its code followed by ",".
        if (o_.organisations) {
            for (int code : *o_.organisations)
                marked += QString::number(code) + QLatin1Char(',');
        } else {
            for (const auto &org : dm_.organisations().list(false))
                marked += QString::number(org.code) + QLatin1Char(',');
        }
        runtime.markedOrganisations() = marked;
        runtime_.workAreas().orders();
        runtime_.workAreas().banks();
        prepareInterval();

        sortChoices_ = run_.sortChoices();
        // The options' sort wins over the stored one. An index outside the choices falls back to
        // the first choice, or to -1 when there are none; for example, stored 5 with 3 choices
        // gives 0.
        sortIndex_ = o_.sortIndex >= 0 ? o_.sortIndex : def_.sort;
        if (sortIndex_ < 0 || sortIndex_ >= sortChoices_.size())
            sortIndex_ = sortChoices_.isEmpty() ? -1 : 0;
        ReportDefinitions::RunChoices choices;
        choices.itogOnly = o_.itogOnly;
        if (sortIndex_ >= 0)
            choices.sort = sortIndex_;
        choices.descent = o_.descending;
        if (textVariant_) {
            choices.lookTxt = o_.lookTxt.value_or(def_.look.lookTxt);
            choices.dosCodir = o_.dosCodir.value_or(def_.look.dosCodir);
        }
        choices.dat1 = from_;
        choices.dat2 = to_;
        // The run's choices and interval are stored back into the definition record before the
        // walk, so they stay even when the run is refused later.
        dm_.reports().writeBack(def_.recNo, choices);

        look_ = def_.look;
        if ((def_.kind == QLatin1String("SR") || def_.kind == QLatin1String("DOC")) && sortIndex_ >= 0)
            look_.sort = sortIndex_;

        makeVariables();
        loadParameters();
        TLexicalAnalyzer compiler(runtime_);
        setContext(compiler, QStringLiteral("До цикла"));
        before_ = compile(compiler, def_.before);
        setContext(compiler, QStringLiteral("В цикле"));
        formula_ = compile(compiler, def_.formula);
        // Parameters are asked after the "before" and loop programs compile. Cancelling the
        // question ends the run as Cancelled before any table is made. Answers become variables
        // again and are saved for the next run.
        if (!parms_.empty() && o_.askParameters) {
            if (!o_.askParameters(parms_)) {
                result_.status = ReportRunResult::Status::Cancelled;
                return std::move(result_);
            }
            for (const InfoParm &p : parms_)
                SetParameterVariable(vars_, p);
            dm_.SavePS(ReportDefinitions::psKey(QLatin1Char('r'), def_.number), DefinitionCodec::psText(parms_));
        }
        const SelectionConditions cond = DefinitionCodec::loadConditions(def_.conditions, true);
        setContext(compiler, QStringLiteral("Условия выборки"));
        recordCondition_ = compile(compiler, cond.record);
        subCondition_ = compile(compiler, cond.subRecord);
        loadFields();
        for (const InfoColumn &f : fields_) {
            setContext(compiler, fieldContext(f));
            formulas_.push_back(compile(compiler, f.formula));
            conditions_.push_back(compile(compiler, f.condition));
        }
        // The template check has already warned, so the refusal carries no message of its own.
        if (def_.isReport() && !run_.checkTemplates(o_.warning))
            throw Refusal {QString()};
        mask_ = DefinitionCodec::loadMask(def_.templates, def_.kind == QLatin1String("RAS"));
        if (fields_.empty() && (def_.isReport() || def_.kind == QLatin1String("SR")))
            throw Refusal {QStringLiteral("Нет ни одного поля для вывода !!!")};
        // A SUM report needs at least one field marked keyGroup, or there is nothing to add up by.
        if (def_.kind == QLatin1String("SUM")
            && std::none_of(fields_.begin(), fields_.end(), [](const InfoColumn &f) { return f.keyGroup == 1; }))
            throw Refusal {QStringLiteral("Нет ни одного поля для суммирования !!!")};

        createWorkTable();
        // Held in an optional so the block can end before finish() saves the document.
        std::optional<OutputEditBlock> editBlock;
        editBlock.emplace(*result_.document);
        layout_ = std::make_unique<ReportLayout>(
            *result_.document, look_, fields_, recCount_, outputs_, o_.itogOnly, textVariant_);
        layout_->setStartTime(start_);
        layout_->setCaptionLists(o_.captionLists);
        QStringList title;
        QString caption = def_.title;
        if (run_.dateFilter())
            caption += QStringLiteral(" (") + dm_.NameOrg(o_.ownOrganisation, false).trimmed() + QStringLiteral(" )");
        title << caption;
        if (!runtime.reportTitle().trimmed().isEmpty())
            title << runtime.reportTitle().trimmed();
        if (run_.dateFilter())
            title << QStringLiteral("за ") + run_.intervalLabel(from_, to_);
        layout_->setTitleLines(title);
        if (!mask_.heading.trimmed().isEmpty())
            layout_->setHeadingTemplate([this] { putTemplate(mask_.heading); });
        // The first-sheet callback is not set when the totals go into a workbook through the
        // totals list.
        if (o_.firstSheet && !(look_.itogList && run_.spreadsheetOutput()))
            layout_->setFirstSheetDone([this] { o_.firstSheet(*result_.document); });

        // The "before" program runs with its own analyzer after the layout exists. A title it sets
        // is inserted under the caption.
        analyzer_ = std::make_unique<TLexicalAnalyzer>(runtime_);
        setContext(*analyzer_, QStringLiteral("До цикла"));
        if (!before_.empty())
            analyzer_->Execute(before_.ops);
        // The title may have been set by the algorithm before the walk.
        if (!runtime.reportTitle().trimmed().isEmpty() && !title.contains(runtime.reportTitle().trimmed())) {
            title.insert(1, runtime.reportTitle().trimmed());
            layout_->setTitleLines(title);
        }
        if (def_.file == QLatin1String("DAY") || def_.file == QLatin1String("MONTH"))
            dateWalk();
        else if (def_.kind == QLatin1String("SP")
            && (def_.file == QLatin1String("PP") || def_.file == QLatin1String("BANK")))
            recordWalk();
        else if (def_.kind == QLatin1String("DOC")
            && (def_.file == QLatin1String("PP") || def_.file == QLatin1String("BANK"))) {
            // A document walk builds form copies directly, so it skips the work table output,
            // templates and totals, and only finishes.
            documentWalk();
            result_.selected = selected_;
            if (walkCancelled_) {
                result_.status = ReportRunResult::Status::Cancelled;
                return std::move(result_);
            }
            finish();
            result_.madeFiles = runtime.files().names();
            return std::move(result_);
        } else
            throw Refusal {QStringLiteral("Отчет \"") + def_.title
                + QStringLiteral("\": не указано, что обходить (поле FILE = \"") + def_.file + QStringLiteral("\")")};
        result_.selected = selected_;
        if (walkCancelled_) {
            result_.status = ReportRunResult::Status::Cancelled;
            return std::move(result_);
        }
        outputPass();
        putTemplate(mask_.footer);
        // The totals list goes to a workbook, to the totals template (on a new page with itogSep),
        // or to the built-in ИТОГО sheet.
        if (look_.itogList && !textVariant_) {
            if (run_.spreadsheetOutput()) {
                writeSpreadsheet();
            } else if (!mask_.sumSheet.trimmed().isEmpty()) {
                if (look_.itogSep && !o_.itogOnly)
                    layout_->builder().addPageBreak();
                putTemplate(mask_.sumSheet);
            } else {
                layout_->totalsSheet();
            }
        }
        // A RAS routine with no fields that produced neither a workbook nor any text gets the
        // completion statistics as its document.
        if (def_.id.trimmed() == QLatin1String("RAS") && fields_.empty() && result_.spreadsheetFile.isEmpty()
            && result_.document->isEmpty())
            for (const QString &line : ReportRun::completionText(def_.title))
                layout_->builder().addParagraph(line, layout_->style(0), Qt::AlignLeft);
        // The edit block ends before finish(), so the saved document has all output in place.
        editBlock.reset();
        finish();
    } catch (const Refusal &r) {
        result_.status = ReportRunResult::Status::Refused;
        result_.message = r.message;
    } catch (const kv::lang::ELangError &e) {
        result_.status = ReportRunResult::Status::Failed;
        QString text = e.message();
        // The context is prefixed only when the message does not already name it.
        if (!context_.isEmpty() && !text.contains(context_))
            text = context_ + QStringLiteral(": ") + text;
        result_.message = kRunError + QLatin1Char('\r') + text;
    } catch (const DefinitionError &e) {
        result_.status = ReportRunResult::Status::Failed;
        result_.message = kRunError + QLatin1Char('\r') + e.message();
    } catch (const kv::dbf::DbfError &e) {
        result_.status = ReportRunResult::Status::Failed;
        result_.message = kRunError + QLatin1Char('\r') + e.message();
    }
    result_.madeFiles = runtime.files().names();
    return std::move(result_);
}

// Saves the document when the options ask for it and warns on failure. The text variant is also
// written as UTF-8 plain text at the export line width; a file that cannot be opened or written is
// warned about.
void RunContext::finish()
{
    QString error;
    if (o_.saveDocument && !ReportRun::saveDocument(*result_.document, result_.documentFile, &error) && o_.warning)
        o_.warning(error);
    if (textVariant_) {
        result_.textFile = run_.textFile();
        QDir().mkpath(QFileInfo(result_.textFile).path());
        QFile out(result_.textFile);
        const bool written = out.open(QIODevice::WriteOnly)
            && out.write(PlainTextExport::text(*result_.document, PlainTextExport::kLineWidth).toUtf8()) >= 0;
        if (!written && o_.warning)
            o_.warning(QStringLiteral("Не удается записать файл ") + result_.textFile);
    }
}

} // namespace

// Each run gets a fresh context, so no state from an earlier run carries over.
ReportRunResult ReportRun::run(const ReportRunOptions &options)
{
    RunContext context(dm_, def_, *this, options);
    return context.execute();
}

} // namespace kv::reports
