/*
 * Prints documents through a printable form without windows. print finds the kind and the
 * definition, builds a runtime, a PrintedRecord and a PrintContext, and lets PrintContext::run do
 * the work: interval, parameters, compiling every program, loading the template, running BEFOR
 * once, then for each record, and each month when asked, FORMULA and the fields into a copy placed
 * by FormCopies. Failures inside run leave as a Stop or as a language, definition or table error;
 * print turns each into a status and message and drops the document, and on success saves the
 * document to a temporary file.
 */
#include "DocumentPrint.h"
#include "DefinitionCodec.h"
#include "DefinitionError.h"
#include "DocumentFile.h"
#include "FormCopies.h"
#include "FormCopyFill.h"
#include "ParameterVariable.h"
#include "PrintKinds.h"
#include "PrintedRecord.h"
#include "ReportDefinitions.h"
#include "ReportLook.h"
#include "ReportPeriod.h"
#include "ReportRun.h"
#include "TFormRveWork.h"

#include "DayNumber.h"
#include "DbfError.h"
#include "LangError.h"
#include "LangRuntime.h"
#include "SettingsService.h"
#include "TDMform.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace kv::reports {

using kv::lang::TLexicalAnalyzer;
using kv::lang::TOperInfo;
using kv::lang::TVars;
using kv::lang::Value;
using namespace kv::common;

// Defined here, where QTextDocument is a complete type, so that the unique_ptr member can destroy
// it.
DocumentPrintResult::DocumentPrintResult() = default;
DocumentPrintResult::DocumentPrintResult(DocumentPrintResult &&) noexcept = default;
DocumentPrintResult &DocumentPrintResult::operator=(DocumentPrintResult &&) noexcept = default;
DocumentPrintResult::~DocumentPrintResult() = default;

namespace {

// Upper limits on fields and parameters; a definition beyond them is refused with a message naming
// the limit and the count.
constexpr int kMaxFields = 501;
constexpr int kMaxParms = 51;
// Forms with more fields than this show their progress.
constexpr int kProgressFields = 100;

// Thrown inside run to end a print early with a status and a message; print catches it and drops
// the document. Cancellations carry an empty message.
struct Stop {
    DocumentPrintResult::Status status;
    QString message;
};

QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

// One print: the definition's compiled programs, the variables, the work
// documents and the output.
class PrintContext {
public:
    // Keeps references to dm, runtime, definition and options, so it must not outlive the print
    // call that made them.
    PrintContext(kv::storage::TDMform &dm, kv::lang::LangRuntime &runtime, const ReportDefinition &def,
        const DocumentPrintOptions &o)
        : dm_(dm)
        , runtime_(runtime)
        , def_(def)
        , o_(o)
        , compiler_(runtime)
    {
    }

    void run(PrintedRecord &record, const std::vector<uint32_t> &records, DocumentPrintResult &result);

private:
    std::vector<TOperInfo> compile(const QString &text, const QString &context);
    void interval();
    void parameters();
    void fillCopy(FormCopies &copies);
    void setContext(TLexicalAnalyzer &a, const QString &text)
    {
        a.Context(text);
        context_ = text;
    }

public:
    // The context text last given to an analyzer; print reads it after an error to put it before
    // the error text.
    QString context_;

private:
    kv::storage::TDMform &dm_;
    kv::lang::LangRuntime &runtime_;
    const ReportDefinition &def_;
    const DocumentPrintOptions &o_;
    TVars vars_;
    // Indexes of ДАТНАЧ and ДАТКОН in vars_, kept so that later steps can change their values in
    // place.
    int fromVar_ = -1, toVar_ = -1;
    QDate from_, to_;
    std::vector<InfoColumn> fields_;
    std::vector<std::vector<TOperInfo>> formulas_;
    std::vector<TOperInfo> before_, formula_;
    TLexicalAnalyzer compiler_;
    // Created in run only after every program has compiled and the template has loaded; compiler_
    // only compiles.
    std::unique_ptr<TLexicalAnalyzer> analyzer_;
    TFormRveWork work_;
};

// Blank text gives no operations, and callers skip executing an empty list; otherwise the text is
// compiled under its context so that errors name it.
std::vector<TOperInfo> PrintContext::compile(const QString &text, const QString &context)
{
    std::vector<TOperInfo> ops;
    if (text.trimmed().isEmpty())
        return ops;
    setContext(compiler_, context);
    compiler_.Compile(text);
    compiler_.CopyOperations(ops);
    return ops;
}

void PrintContext::interval()
{
    const kv::lang::ReportPeriod working = kv::lang::ReportPeriod::ofMonth(dm_.settings().period());
    QDate period = working.from;
    // A missing start falls back to the first of the current month; a missing end, or one before
    // the start, becomes the start.
    if (!period.isValid() || IsNoDate(period))
        period = firstOfMonth(QDate::currentDate());
    QDate periodEnd = working.to;
    if (!periodEnd.isValid() || IsNoDate(periodEnd) || periodEnd < period)
        periodEnd = period;
    // Both ends are cut to the first of their month, so a period from the 15th of one month to the
    // 20th of a later one gives the first days of those two months.
    from_ = firstOfMonth(period);
    to_ = firstOfMonth(periodEnd);
    vars_.add(QStringLiteral("ДАТА"), Value::date(DayNumberOfDate(period)));
    vars_.add(QStringLiteral("ТЕКДАТА"), Value::date(DayNumberOfDate(period)));
    fromVar_ = vars_.add(QStringLiteral("ДАТНАЧ"), Value::date(DayNumberOfDate(from_)));
    toVar_ = vars_.add(QStringLiteral("ДАТКОН"), Value::date(DayNumberOfDate(to_)));
    // Only a form with putDate goes on to ask for its interval; others use the working period.
    if (!def_.putDate)
        return;
    // The default offer is the month before the working period, or the definition's stored dat1
    // and dat2 when both are real dates.
    QDate from = from_.addMonths(-1), to = from;
    if (def_.dat1.isValid() && !IsNoDate(def_.dat1) && def_.dat2.isValid() && !IsNoDate(def_.dat2)) {
        from = def_.dat1;
        to = def_.dat2;
    }
    // Without an askInterval callback the offer counts as confirmed.
    const bool confirmed = !o_.askInterval || o_.askInterval(from, to);
    ReportDefinitions::RunChoices back;
    back.itogOnly = def_.itogOnly;
    back.descent = def_.descent;
    back.dat1 = firstOfMonth(from);
    back.dat2 = firstOfMonth(to);
    // The chosen months are written back before the cancel check, so a cancelled window still
    // stores them.
    dm_.reports().writeBack(def_.recNo, back);
    if (!confirmed)
        throw Stop {DocumentPrintResult::Status::Cancelled, QString()};
    from_ = firstOfMonth(from);
    to_ = firstOfMonth(to);
    vars_.set(fromVar_, Value::date(DayNumberOfDate(from_)));
    vars_.set(toVar_, Value::date(DayNumberOfDate(to_)));
    // The runtime gets the same months as year-month digit texts, so the programs' own period
    // matches ДАТНАЧ and ДАТКОН.
    runtime_.setPeriod(kv::lang::ReportPeriod::fromDigits(
        from_.toString(QStringLiteral("yyyyMM")), to_.toString(QStringLiteral("yyyyMM"))));
}

void PrintContext::parameters()
{
    std::vector<InfoParm> parms = DefinitionCodec::loadParms(def_.parms);
    if (int(parms.size()) > kMaxParms)
        throw Stop {DocumentPrintResult::Status::Refused,
            QStringLiteral("В отчете больше %1 параметров: %2").arg(kMaxParms).arg(parms.size())};
    // Saved answers are looked up under a key built from 'o' and the definition's number; a
    // non-empty saved value replaces the parameter's initial value.
    const QString key = ReportDefinitions::psKey(QLatin1Char('o'), def_.number);
    for (InfoParm &p : parms) {
        const QString saved = dm_.InitPS(key, p.name);
        if (!saved.isEmpty())
            p.init = saved;
    }
    // Answers are saved only after the window confirms; without a callback the parameters keep
    // their initial or saved values and nothing is saved.
    if (!parms.empty() && o_.askParameters) {
        if (!o_.askParameters(parms))
            throw Stop {DocumentPrintResult::Status::Cancelled, QString()};
        dm_.SavePS(key, DefinitionCodec::psText(parms));
    }
    // Each parameter becomes a variable; run calls this before compiling any program, so the
    // programs can use them.
    for (const InfoParm &p : parms)
        SetParameterVariable(vars_, p);
}

void PrintContext::fillCopy(FormCopies &copies)
{
    // FORMULA runs once a copy, before the fields, under the "В цикле" context.
    QTextDocument &work = work_.startCopy();
    setContext(*analyzer_, QStringLiteral("В цикле"));
    if (!formula_.empty())
        analyzer_->Execute(formula_);
    // Progress is reported only for forms with more than 100 fields and only when a callback is
    // given.
    const bool many = int(fields_.size()) > kProgressFields;
    FormCopyFill::fill(
        work, runtime_.tables(), fields_,
        [&](size_t i) {
            // The context names the field, so an error tells which field failed; a field without a
            // compiled formula gives an empty Value.
            setContext(*analyzer_, QStringLiteral("Поле \"") + fields_[i].name + QLatin1Char('"'));
            return formulas_[i].empty() ? Value() : analyzer_->Execute(formulas_[i]);
        },
        work_.hasInsert() ? &work_.rveHiper() : nullptr,
        [&](size_t i) {
            if (many && o_.progress)
                o_.progress(int(fields_.size()), int(i));
        });
    copies.place(work);
}

void PrintContext::run(PrintedRecord &record, const std::vector<uint32_t> &records, DocumentPrintResult &result)
{
    // vars_ becomes the current variable store for the whole run; Restore puts the previous one
    // back on every exit, a thrown Stop or error included.
    TVars *previous = TVars::current();
    TVars::setCurrent(&vars_);
    struct Restore {
        TVars *store;
        ~Restore() { TVars::setCurrent(store); }
    } restore {previous};

    // interval runs before the kind check, so its window and write-back happen even for a form
    // that is then refused.
    interval();
    if (def_.kind != QLatin1String("DOC"))
        throw Stop {DocumentPrintResult::Status::Refused,
            QStringLiteral("Отчет \"") + def_.title + QStringLiteral("\" не является бланком документа")};
    parameters();
    before_ = compile(def_.before, QStringLiteral("До цикла"));
    formula_ = compile(def_.formula, QStringLiteral("В цикле"));
    // The selection conditions are compiled for their errors only: the
    // document asked for is always printed.
    const SelectionConditions cond = DefinitionCodec::loadConditions(def_.conditions, true);
    compile(cond.record, QStringLiteral("Условия выборки"));
    compile(cond.subRecord, QStringLiteral("Условия выборки"));
    const FieldList rec = DefinitionCodec::loadFields(def_.fields);
    const FieldList sum = DefinitionCodec::loadFields(def_.sumFields);
    // Both field lists are checked for an unclosed block; the first one found stops the print.
    for (const FieldList *l : {&rec, &sum})
        if (!l->unclosedBlock.isEmpty())
            throw Stop {DocumentPrintResult::Status::Refused,
                QStringLiteral("Ошибка в описании отчета: у поля \"") + l->unclosedBlock
                    + QStringLiteral("\" не закрыт блок алгоритма или условия")};
    // Record fields come first, then sum fields; formulas_ is filled in that same order, so index
    // i matches in fillCopy.
    fields_ = rec.fields;
    fields_.insert(fields_.end(), sum.fields.begin(), sum.fields.end());
    // 502 fields are refused; 501 pass.
    if (int(fields_.size()) > kMaxFields)
        throw Stop {DocumentPrintResult::Status::Refused,
            QStringLiteral("В отчете больше %1 полей: %2").arg(kMaxFields).arg(fields_.size())};
    for (const InfoColumn &f : fields_)
        formulas_.push_back(compile(f.formula, QStringLiteral("Поле \"") + f.name + QLatin1Char('"')));

    const InfoMask mask = DefinitionCodec::loadMask(def_.templates, false);
    const ReportRun paths(dm_, def_);
    // A blank main template name is refused before any file is looked for.
    if (mask.main.trimmed().isEmpty())
        throw Stop {DocumentPrintResult::Status::Refused, QStringLiteral("Не нахожу шаблон документа \"\" !!!")};
    QString error;
    if (!work_.loadTemplate(paths.templateFile(mask.main), &error))
        throw Stop {DocumentPrintResult::Status::Refused, error};
    // The insert is loaded only when some field has type G.
    if (std::any_of(fields_.begin(), fields_.end(),
            [](const InfoColumn &f) { return f.type.trimmed().toUpper() == QLatin1String("G"); }))
        work_.loadInsert(dm_.reports().insert(QString()));

    analyzer_ = std::make_unique<TLexicalAnalyzer>(runtime_);
    setContext(*analyzer_, QStringLiteral("До цикла"));
    if (!before_.empty())
        analyzer_->Execute(before_);

    result.page = DocumentPrint::pageOf(def_.look);
    result.document = std::make_unique<QTextDocument>();
    // strList gives the copies per sheet, and autoList places copies by the page height instead.
    FormCopies copies(*result.document, def_.look.strList, def_.look.autoList, result.page);
    for (uint32_t recNo : records) {
        // A record that cannot be reached refuses the whole print, even after earlier copies were
        // made.
        if (!record.go(recNo))
            throw Stop {
                DocumentPrintResult::Status::Refused, QStringLiteral("Нет документа с номером записи %1").arg(recNo)};
        // With month set and a range of several months, each month gives its own copy, ДАТНАЧ and
        // ДАТКОН both set to that month, so three months give three copies per document.
        if (def_.look.month && from_ != to_) {
            for (QDate m = from_; m <= to_; m = m.addMonths(1)) {
                vars_.set(fromVar_, Value::date(DayNumberOfDate(m)));
                vars_.set(toVar_, Value::date(DayNumberOfDate(m)));
                runtime_.setPeriod(kv::lang::ReportPeriod::fromDigits(
                    m.toString(QStringLiteral("yyyyMM")), m.toString(QStringLiteral("yyyyMM"))));
                fillCopy(copies);
            }
        } else {
            fillCopy(copies);
        }
    }
    result.copies = copies.copies();
}

} // namespace

DocumentPrint::DocumentPrint(kv::storage::TDMform &dm)
    : dm_(dm)
{
}

PageSetup DocumentPrint::pageOf(const ReportDefine &look)
{
    PageSetup page;
    const QMarginsF m = ReportLook::DefMargin(look);
    // Margins are taken only when their sum is positive; all-zero margins keep the PageSetup
    // defaults.
    if (m.left() + m.top() + m.right() + m.bottom() > 0) {
        page.leftMm = m.left();
        page.topMm = m.top();
        page.rightMm = m.right();
        page.bottomMm = m.bottom();
    }
    page.landscape = PageSetup::landscapeFromCode(look.orient);
    return page;
}

DocumentPrintResult DocumentPrint::print(const QString &kindKey, const std::vector<uint32_t> &records,
    uint32_t definition, const DocumentPrintOptions &options)
{
    DocumentPrintResult result;
    const PrintKind *kind = PrintKinds::find(kindKey);
    // An unknown kind is refused before any definition is read.
    if (!kind) {
        result.status = DocumentPrintResult::Status::Refused;
        result.message = QStringLiteral("Неизвестный вид документа: ") + kindKey;
        return result;
    }
    QString context;
    try {
        // A definition of 0 means the form found by the kind's print key; if that search also
        // gives 0, the missing-form message is returned.
        if (definition == 0)
            definition = dm_.reports().FindOt(kind->printKey);
        const auto def = definition ? dm_.reports().read(definition) : std::nullopt;
        if (!def) {
            result.status = DocumentPrintResult::Status::Refused;
            result.message = PrintKinds::missingForm(*kind);
            return result;
        }
        result.title = def->title;
        result.readOnly = def->editRep;
        // The print's own context: its period, lists and the registered
        // tables of the printed record.
        kv::lang::LangRuntime runtime(&dm_, options.ownOrganisation, options.host);
        PrintedRecord record(dm_, runtime, *kind);
        PrintContext print(dm_, runtime, *def, options);
        try {
            print.run(record, records, result);
        } catch (...) {
            // The context is copied before rethrowing, because print goes out of scope when the
            // error leaves this block.
            context = print.context_;
            throw;
        }
        // A failed save only clears file; the status stays Done and the document is kept.
        result.file = QDir(dm_.root()).filePath(QStringLiteral("TXT/Temp%1.rvf").arg(dm_.computerId()));
        QDir().mkpath(QFileInfo(result.file).path());
        QString error;
        if (!DocumentFile::save(result.file, DocumentKind::Native, *result.document, &error, result.page))
            result.file.clear();
    } catch (const Stop &s) {
        result.status = s.status;
        result.message = s.message;
        result.document.reset();
    } catch (const kv::lang::ELangError &e) {
        QString text = e.message();
        // The context is put before the message unless the message already names it; the form's
        // title heads the whole text.
        if (!context.isEmpty() && !text.contains(context))
            text = context + QStringLiteral(": ") + text;
        result.status = DocumentPrintResult::Status::Failed;
        result.message
            = QStringLiteral("Ошибка при заполнении бланка \"") + result.title + QStringLiteral("\"\r") + text;
        result.document.reset();
    } catch (const DefinitionError &e) {
        result.status = DocumentPrintResult::Status::Failed;
        result.message = e.message();
        result.document.reset();
    } catch (const kv::dbf::DbfError &e) {
        result.status = DocumentPrintResult::Status::Failed;
        result.message = e.message();
        result.document.reset();
    }
    return result;
}

} // namespace kv::reports
