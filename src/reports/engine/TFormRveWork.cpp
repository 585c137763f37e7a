/*
 * Holds the loaded template and the work documents of printing. loadTemplate must come before
 * startCopy if the copy is to carry the template; without a template, startCopy gives an empty
 * document. clear resets the work documents but keeps the template for the next copy.
 */
#include "TFormRveWork.h"
#include "DocumentFile.h"
#include "DocumentKind.h"
#include "RichTextError.h"

#include <QFileInfo>

namespace kv::reports {

TFormRveWork::TFormRveWork()
    : work_(std::make_unique<QTextDocument>())
{
}

TFormRveWork::~TFormRveWork() = default;

bool TFormRveWork::loadTemplate(const QString &path, QString *error)
{
    // The old template is dropped first, so a failed load leaves no template and later copies
    // start empty.
    template_.reset();
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("RTF") && suffix != QLatin1String("RVF")) {
        *error = QStringLiteral("Шаблон \"") + path + QStringLiteral("\" д.б. формата *.rtf или *.rvf");
        return false;
    }
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("Не нахожу шаблон документа \"") + path + QStringLiteral("\" !!!");
        return false;
    }
    auto doc = std::make_unique<QTextDocument>();
    QString why;
    if (!DocumentFile::load(path, *doc, &why)) {
        *error = QStringLiteral("Шаблон \"") + path + QStringLiteral("\" не прочитан: ") + why;
        return false;
    }
    template_ = std::move(doc);
    return true;
}

QTextDocument &TFormRveWork::startCopy()
{
    // Each copy is a fresh clone owned through work_, and the previous work document is deleted,
    // so references returned earlier by rveWork or startCopy no longer hold.
    if (template_)
        work_.reset(template_->clone());
    else
        work_ = std::make_unique<QTextDocument>();
    return *work_;
}

bool TFormRveWork::loadInsert(const QByteArray &native)
{
    // The previous insert is cleared before decoding, so an empty or undecodable insert leaves
    // hiper_ empty and hasInsert false.
    hiper_.clear();
    hasInsert_ = false;
    if (native.isEmpty())
        return false;
    try {
        DocumentFile::decode(native, DocumentKind::Native, hiper_);
        hasInsert_ = true;
    } catch (const RichTextError &) {
        hiper_.clear();
    }
    return hasInsert_;
}

void TFormRveWork::clear()
{
    // The work document is replaced by a new one rather than cleared, and the template stays
    // loaded.
    work_ = std::make_unique<QTextDocument>();
    table_.clear();
    hiper_.clear();
    main_.clear();
    hasInsert_ = false;
}

} // namespace kv::reports
