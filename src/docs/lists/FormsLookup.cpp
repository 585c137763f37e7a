/*
 * Locates FORMS records by building filter expressions in the engine's language from the kind, the
 * user and an empty-variant test. Each lookup tries the user's own record first and falls back to
 * a record of any user. columnListForUser then copies such a fallback record for the user, so
 * later edits change only the copy.
 */
#include "FormsLookup.h"

#include "Table.h"

namespace kv::docs {

namespace {

// The kind as a string constant of the engine's language, in whichever
// quotes it does not contain.
QString kindConstant(const QString &kind)
{
    const QString k = kind.trimmed().toUpper();
    // For kind ab the constant is 'AB', while O'K is put in double quotes; the chosen quote
    // character is removed from the text.
    const QChar quote = k.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
    return quote + QString(k).remove(quote) + quote;
}

QString ofKind(const QString &kind)
{
    // Compares trimmed, upper-cased IDs, so case and padding in FORMS do not matter.
    return QStringLiteral("upper(trim(ID))==") + kindConstant(kind);
}

QString ofUser(int user)
{
    return QStringLiteral(" .and. OPER=") + QString::number(user);
}

// Column-list lookups require an empty ID1; the colour lookup does not add this test.
const QString kNoVariant = QStringLiteral(" .and. empty(ID1)");

} // namespace

uint32_t FormsLookup::findColumnList(kv::dbf::Table &forms, const QString &kind, int user)
{
    if (const uint32_t own = forms.locate(ofKind(kind) + kNoVariant + ofUser(user)))
        return own;
    return forms.locate(ofKind(kind) + kNoVariant);
}

uint32_t FormsLookup::columnListForUser(kv::dbf::Table &forms, const QString &kind, int user)
{
    const uint32_t found = findColumnList(forms, kind, user);
    // Returns without copying when nothing was found or the record already belongs to the user.
    if (found == 0 || forms.integer(QStringLiteral("OPER")) == user)
        return found;

    // ID, ID1 and the memos are read while the found record is still current, before append()
    // starts the new one.
    const QString id = forms.text(QStringLiteral("ID"));
    const QString id1 = forms.text(QStringLiteral("ID1"));
    // Memo bytes pass untranslated, so the copy equals the original exactly.
    const QStringList memos
        = {QStringLiteral("LIST"), QStringLiteral("FORM"), QStringLiteral("COLORS"), QStringLiteral("PARMS")};
    std::vector<QByteArray> contents;
    for (const QString &m : memos)
        contents.push_back(forms.fieldIndex(m) >= 0 ? forms.memoBytes(m) : QByteArray());

    forms.append();
    try {
        forms.setText(QStringLiteral("ID"), id);
        forms.setText(QStringLiteral("ID1"), id1);
        forms.setInteger(QStringLiteral("OPER"), user);
        for (int i = 0; i < memos.size(); ++i)
            if (forms.fieldIndex(memos[i]) >= 0)
                forms.setMemoBytes(memos[i], contents[size_t(i)]);
        forms.post();
    } catch (...) {
        // On failure the pending append is cancelled so no half-filled copy remains, then the
        // error propagates.
        forms.cancel();
        throw;
    }
    // After post the new record is current, so recNo() is the copy's number.
    return forms.recNo();
}

uint32_t FormsLookup::findColours(kv::dbf::Table &forms, const QString &kind, int user)
{
    if (const uint32_t own = forms.locate(ofKind(kind) + ofUser(user)))
        return own;
    return forms.locate(ofKind(kind));
}

} // namespace kv::docs
